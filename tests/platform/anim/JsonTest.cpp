/*
 * Checks that clips, curves and controllers are built from JSON, both files and inline text, and
 * that bad input comes back as an error which is also logged. Each loader returns a result that
 * converts to true on success, with the product in value, and otherwise carries a message in
 * error. The loading tests sample or play some of what they read, so parsing is judged by
 * behaviour as well as by fields. The error tests use a table of broken texts or write small files
 * under the build directory, and they match message text, so rewording a loader's message breaks
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AnimTestUtil.h"
#include "platform/log/Log.h"

namespace tc {
namespace {

using test::quatNear;
using test::vecNear;

TEST(ClipJson, LoadsAFileWithPositionAndRotationTracks) {
  const LoadResult<AnimationClip> r = AnimationClip::loadFile(test::dataDir() + "/idle.json");
  // An ASSERT, not an EXPECT, because the next line dereferences the value; a failed load has to
  // end the test here and print its error.
  ASSERT_TRUE(r) << r.error;
  const AnimationClip& clip = *r.value;
  EXPECT_EQ(clip.name(), "idle");
  EXPECT_FLOAT_EQ(clip.length(), 1.0f);
  EXPECT_TRUE(clip.isLooping());
  ASSERT_NE(clip.findTrack("Spine"), nullptr);
  EXPECT_TRUE(clip.findTrack("Spine")->hasRotation());
  EXPECT_FALSE(clip.findTrack("Spine")->hasPosition());

  auto skeleton = test::humanoid();
  Pose p(*skeleton);
  clip.sample(0.5f, p);
  // The bone index is cast and used unchecked, so test::humanoid() must keep bones with these
  // exact names.
  EXPECT_TRUE(quatNear(p.bones[size_t(skeleton->findBone("Spine"))].rotation, quatFromEulerDegrees({5, 0, 0})));
  EXPECT_TRUE(vecNear(p.bones[size_t(skeleton->findBone("Hips"))].position, {0, 0.98f, 0}));
  // Sampling again into the same pose, at an earlier time, must overwrite the rotation: half the
  // time gives half the angle, 2.5 instead of 5 degrees.
  clip.sample(0.25f, p);
  EXPECT_TRUE(
      quatNear(p.bones[size_t(skeleton->findBone("Spine"))].rotation, quatFromEulerDegrees({2.5f, 0, 0}), 0.05f));
}

// Covers the defaults for absent keys: the length becomes the time of the last key (0.6), loop
// becomes false and the name stays empty. An object with no keys at all is still a valid clip with
// no tracks.
TEST(ClipJson, DefaultsLengthToTheLastKeyAndAcceptsInlineText) {
  const auto r = AnimationClip::fromJson(R"({"tracks": {"Root": {"pos": [[0, [0,0,0]], [0.6, [0,0,2.4]]]}}})");
  ASSERT_TRUE(r) << r.error;
  EXPECT_FLOAT_EQ(r.value->length(), 0.6f);
  EXPECT_FALSE(r.value->isLooping());
  EXPECT_EQ(r.value->name(), "");
  const auto empty = AnimationClip::fromJson("{}");
  ASSERT_TRUE(empty) << empty.error;
  EXPECT_TRUE(empty.value->tracks().empty());
}

TEST(CurveJson, ReadsKeysWithAndWithoutTangents) {
  // Two-element and four-element keys are mixed in one curve on purpose, so that the computed
  // tangents of keys 0, 2 and 3 are checked next to the given ones of key 1.
  const auto r = AnimationCurve::fromJson("[[0, 0], [1, 2, 5, 6], [2, 0], [4, 4]]");
  ASSERT_TRUE(r) << r.error;
  const auto& k = r.value->keys();
  ASSERT_EQ(k.size(), 4u);
  EXPECT_FLOAT_EQ(k[0].outTangent, 0.0f);  // an end key: flat
  EXPECT_FLOAT_EQ(k[1].inTangent, 5.0f);   // given
  EXPECT_FLOAT_EQ(k[1].outTangent, 6.0f);
  EXPECT_FLOAT_EQ(k[2].inTangent, 2.0f / 3.0f);  // (4 - 2) / (4 - 1)
  EXPECT_FLOAT_EQ(k[3].inTangent, 0.0f);
  // At a key's own time the curve returns the key's value, whatever its two tangents are.
  EXPECT_FLOAT_EQ(r.value->evaluate(1.0f), 2.0f);
}

TEST(ControllerJson, LoadsAFileWithItsClipsAndPlaysIt) {
  const auto r = AnimatorController::loadFile(test::dataDir() + "/kicker.json");
  ASSERT_TRUE(r) << r.error;
  const AnimatorController& c = *r.value;
  ASSERT_EQ(c.parameters().size(), 4u);
  EXPECT_EQ(c.parameters()[1].type, ParameterType::Trigger);
  EXPECT_TRUE(c.parameters()[2].defaultValue.boolValue);
  EXPECT_EQ(c.parameters()[3].defaultValue.intValue, 1);
  ASSERT_EQ(c.states().size(), 3u);
  EXPECT_EQ(c.defaultStateName(), "Locomotion");
  const MotionPtr& loco = c.states()[0].motion;
  ASSERT_TRUE(loco);
  EXPECT_EQ(loco->type(), MotionType::Blend1D);
  ASSERT_EQ(loco->children().size(), 2u);
  EXPECT_EQ(loco->children()[1].motion->clip()->name(), "run");
  EXPECT_FLOAT_EQ(c.states()[1].speed, 1.5f);
  // Comparing with a filled optional tells an explicit false from an absent setting, which a plain
  // bool test would confuse.
  EXPECT_EQ(c.states()[1].loop, std::optional<bool>(false));
  EXPECT_EQ(c.states()[2].motion, nullptr);
  ASSERT_EQ(c.transitions().size(), 3u);
  EXPECT_EQ(c.transitions()[1].exitTime, std::optional<float>(0.95f));
  EXPECT_EQ(c.transitions()[2].from, kAnyState);
  EXPECT_FALSE(c.transitions()[2].canTransitionToSelf);
  EXPECT_EQ(c.transitions()[2].conditions[0].mode, ConditionMode::Equals);

  AnimatorRuntime runtime(test::humanoid());
  // The runtime takes a shared pointer, so it gets its own copy and the loaded result stays
  // untouched.
  runtime.setController(std::make_shared<AnimatorController>(c));
  runtime.setFloat("Speed", 0.5f);
  EXPECT_NEAR(runtime.currentStateLength(), 0.8f, 1e-5f);  // 0.5 * 1.0 + 0.5 * 0.6
  runtime.setTrigger("Kick");
  // The update that consumes the trigger only begins the cross-fade, so Kick is still the next
  // state here; the following 0.1 s completes the fade and makes it current.
  runtime.update(0.05f);
  EXPECT_EQ(runtime.nextStateName(), "Kick");
  runtime.update(0.1f);
  EXPECT_EQ(runtime.currentStateName(), "Kick");
  // A state's speed divides its reported length: 0.8 s played at 1.5 times takes about 0.533 s.
  EXPECT_NEAR(runtime.currentStateLength(), 0.8f / 1.5f, 1e-5f);
  // No trigger is needed this time: the new integer value alone satisfies a condition, and one
  // short update is enough to make Celebrate current.
  runtime.setInteger("Take", 3);
  runtime.update(0.01f);
  EXPECT_EQ(runtime.currentStateName(), "Celebrate");
}

TEST(ControllerJson, ResolvesClipReferencesThroughTheCaller) {
  const char* text = R"({
    "parameters": [{"name": "X", "type": "float"}, {"name": "Y", "type": "float"}],
    "states": [{"name": "Aim", "motion": {"blend": "2d-freeform", "parameters": ["X", "Y"], "children": [
      {"position": [0, 0], "motion": "centre"}, {"position": [1, 0], "motion": "right"}]}}]
  })";
  int calls = 0;
  // The resolver names each clip after the reference it was given, so the test can tell which
  // reference ended up in which child. The counter shows that it ran once for each of the two
  // references.
  const auto r = AnimatorController::fromJson(text, [&](std::string_view ref) {
    ++calls;
    return std::make_shared<AnimationClip>(std::string(ref), 2.0f, true);
  });
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(calls, 2);
  const MotionPtr& m = r.value->states()[0].motion;
  EXPECT_EQ(m->type(), MotionType::Freeform2D);
  EXPECT_EQ(m->parameterY(), "Y");
  EXPECT_EQ(m->children()[1].motion->clip()->name(), "right");
  EXPECT_EQ(m->children()[1].position, glm::vec2(1, 0));
}

// Runs each broken text through the loader picked by its kind and checks three things: the load
// fails, the message contains the expected text, and the same message was logged as an error.
TEST(AnimJson, MalformedInputGivesAClearLoggedError) {
  struct Case {
    const char* name;
    enum { Clip, Curve, Controller } kind;
    std::string text;
    // Matched as a substring, so an entry may leave out the source name in front or the parser's
    // own details behind.
    const char* expected;
  };
  // Messages locate the fault by a path of keys and zero-based indices. In "bad key shape" the
  // path rot[1][1] means the second key and, within it, the second element, which holds two
  // numbers where three are wanted. The "condition parameter" entry has no mode either, yet
  // expects the parameter to be reported, so the order of the loader's checks matters to this
  // table.
  const Case cases[] = {
      {"truncated", Case::Clip, R"({"tracks": {)", "test.json: malformed JSON: parse error at line 1"},
      {"not an object", Case::Clip, "[1, 2]", "test.json: expected an object"},
      {"unknown key", Case::Clip, R"({"tracks": {"Spine": {"rotation": []}}})",
       "test.json: tracks.Spine.rotation: unknown key (expected one of: pos, rot)"},
      {"bad key shape", Case::Clip, R"({"tracks": {"Spine": {"rot": [[0, [0,0,0]], [1, [0,0]]]}}})",
       "test.json: tracks.Spine.rot[1][1]: expected [x, y, z]"},
      {"key times", Case::Clip, R"({"tracks": {"Hips": {"pos": [[1, [0,0,0]], [0.5, [0,0,0]]]}}})",
       "test.json: tracks.Hips.pos[1][0]: key times must increase"},
      {"negative length", Case::Clip, R"({"length": -1})", "test.json: length: must be >= 0 seconds"},
      {"loop type", Case::Clip, R"({"loop": "yes"})", "test.json: loop: expected true or false"},
      {"curve key", Case::Curve, "[[0, 1, 2]]", "curve: [0]: expected [time, value] or [time, value, in, out]"},
      {"curve text", Case::Curve, "[[0, 1], ", "curve: malformed JSON"},
      {"no states", Case::Controller, "{}", "test.json: states: missing"},
      {"parameter type", Case::Controller, R"({"parameters": [{"name": "A", "type": "double"}], "states": []})",
       "test.json: parameters[0].type: unknown type 'double'"},
      {"unknown state", Case::Controller,
       R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
       "test.json: transition 0 (A -> B): no state 'B'"},
      {"condition parameter", Case::Controller,
       R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Go"}]}]})",
       "test.json: transitions[0].conditions[0].parameter: no parameter 'Go'"},
      {"float needs a mode", Case::Controller,
       R"({"parameters": [{"name": "S", "type": "float"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "S"}]}]})",
       "transitions[0].conditions[0].mode: missing"},
      {"clip without resolver", Case::Controller, R"({"states": [{"name": "A", "motion": "idle.json"}]})",
       "test.json: states[0].motion: clip reference 'idle.json' given, but no clip resolver"},
      {"blend kind", Case::Controller, R"({"states": [{"name": "A", "motion": {"blend": "3d", "children": []}}]})",
       "states[0].motion.blend: unknown blend '3d'"},
      {"duplicate state", Case::Controller, R"({"states": [{"name": "A"}, {"name": "A"}]})",
       "states[1].name: state name is empty, \"*\" or taken"},
  };
  for (const Case& c : cases) {
    // Created anew for each case, so a message logged by an earlier case can't satisfy the check
    // below.
    log::Capture capture;
    std::string error;
    // Starts as true so that a kind without a branch in the switch fails the test instead of
    // passing silently.
    bool ok = true;
    switch (c.kind) {
      case Case::Clip: {
        const auto r = AnimationClip::fromJson(c.text, "test.json");
        ok = bool(r), error = r.error;
        break;
      }
      case Case::Curve: {
        const auto r = AnimationCurve::fromJson(c.text);
        ok = bool(r), error = r.error;
        break;
      }
      case Case::Controller: {
        // The empty braces pass no clip resolver, which the "clip without resolver" entry depends
        // on.
        const auto r = AnimatorController::fromJson(c.text, {}, "test.json");
        ok = bool(r), error = r.error;
        break;
      }
    }
    EXPECT_FALSE(ok) << c.name;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(capture.contains(log::Level::Error, error)) << c.name;
  }
}

TEST(AnimJson, MissingFilesAreReportedNotFatal) {
  log::Capture capture;
  const std::string path = test::dataDir() + "/missing.json";
  const auto clip = AnimationClip::loadFile(path);
  EXPECT_FALSE(clip);
  // Compared in full, so the message must start with the path exactly as the caller passed it.
  EXPECT_EQ(clip.error, path + ": cannot read the file");
  EXPECT_TRUE(capture.contains(log::Level::Error, clip.error));

  // A controller whose clip file is missing fails on that reference.
  const std::string dir = std::string(TC_BUILD_DIR) + "/anim-json-test";
  std::filesystem::create_directories(dir);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before loadFile opens it.
  std::ofstream(dir + "/c.json") << R"({"states": [{"name": "A", "motion": "gone.json"}]})";
  const auto controller = AnimatorController::loadFile(dir + "/c.json");
  EXPECT_FALSE(controller);
  EXPECT_NE(controller.error.find("states[0].motion: clip 'gone.json' could not be loaded"), std::string::npos)
      << controller.error;
}

TEST(AnimJson, ClipReferencesStayInTheControllersFolder) {
  log::Capture capture;
  const std::string dir = std::string(TC_BUILD_DIR) + "/anim-json-folder-test";
  std::filesystem::create_directories(dir + "/clips");
  std::ofstream(dir + "/clips/idle.json") << R"({"name": "idle", "length": 1})";
  // A well-formed clip that exists, so refusing the relative references can't be put down to a
  // missing or broken file.
  std::ofstream(dir + "/outside.json") << R"({"name": "outside", "length": 1})";
  for (const char* ref : {"../outside.json", "clips/../../outside.json", "/etc/hostname"}) {
    // Opening the stream truncates the file, so each pass replaces the previous controller with
    // one that holds the current reference.
    std::ofstream(dir + "/clips/c.json") << R"({"states": [{"name": "A", "motion": ")" << ref << R"("}]})";
    const auto controller = AnimatorController::loadFile(dir + "/clips/c.json");
    EXPECT_FALSE(controller) << ref;
    // One capture serves the whole loop; the reference inside the message keeps the passes apart.
    EXPECT_TRUE(capture.contains(log::Level::Error,
                                 dir + "/clips/c.json: clip reference '" + ref + "' leaves the controller's folder"))
        << ref;
  }
  // The counterpart: subfolders and "." segments are accepted, since the path still ends inside
  // the controller's folder.
  std::ofstream(dir + "/c.json") << R"({"states": [{"name": "A", "motion": "clips/./idle.json"}]})";
  EXPECT_TRUE(AnimatorController::loadFile(dir + "/c.json"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tc
