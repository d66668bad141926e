// The goalkeeper in the real Practice scene, and the authored rig and animation
// it is built from.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperClone.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/DemoShoot.h"
#include "platform/assets/Assets.h"
#include "scenes/KeeperRig.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

// ---------------------------------------------------------------- the authored data

glm::vec3 bonePosition(const tc::Skeleton& s, const tc::Pose& pose, const char* bone, glm::vec3 offset = {}) {
  // modelMatrices chains the bones' transforms up to the body, so the result is in the body's
  // frame, with `offset` given in the bone's own axes. The index is used unchecked: `bone` has to
  // be a bone of `s`.
  const std::vector<glm::mat4> m = s.modelMatrices(pose);
  return glm::vec3(m[size_t(s.findBone(bone))] * glm::vec4(offset, 1));
}

// The lowest point of every collider of the rig in `pose`, with the body's origin on the ground.
float lowestCollider(const tc::Skeleton& s, const tc::Pose& pose, std::string* which = nullptr) {
  // All matrices are worked out once here; the loop then just looks up the bone that carries each
  // part.
  const std::vector<glm::mat4> m = s.modelMatrices(pose);
  float lowest = 1e9f;
  for (const KeeperPartDef& p : defaultKeeperRigDef().parts) {
    if (!p.collider) continue;
    const glm::mat4& bone = m[size_t(s.findBone(p.bone))];
    glm::vec3 half(0);
    // size.x is the capsule's radius and size.y its whole height, caps included, so `half` runs
    // from the middle to the centre of an end cap: radius 0.1 and height 0.5 give 0.5 * 0.5 - 0.1
    // = 0.15.
    half[p.axis] = 0.5f * p.size.y - p.size.x;
    const float a = glm::vec3(bone * glm::vec4(p.center + half, 1)).y;
    const float b = glm::vec3(bone * glm::vec4(p.center - half, 1)).y;
    // However the capsule is tilted, its lowest point lies one radius straight below the lower cap
    // centre, so the two ends are enough.
    const float y = std::min(a, b) - p.size.x;
    if (y < lowest) {
      lowest = y;
      // Follows the minimum, so it ends as the bone of the lowest part; on a tie the part listed
      // first keeps its place.
      if (which) *which = p.bone;
    }
  }
  return lowest;
}

// The three values that steer a save. Direction 0 dives to the keeper's right (-x), 1 to its left
// (+x), and 0.5 is straight ahead; distance and height run from 0 to 1 in these tests.
struct Blend {
  float direction, distance, height;
};
// Corners and in-between points of the blend space, on both sides. One entry has direction 0.5,
// which the lateral landing test leaves out.
const Blend kBlends[] = {{0, 0, 0},       {0, 1, 1},        {1, 0.1f, 0.5f}, {1, 1, 0},
                         {1, 0.6f, 0.8f}, {0, 0.3f, 0.25f}, {0.5f, 0, 0},    {1, 1, 1}};

// Checks the animation files and the rig without a scene. The tests share one loaded set and pose
// it through short-lived runtimes, so none of them can disturb another.
class KeeperData : public ::testing::Test {
 protected:
  static const KeeperAnimations& anim() { return loaded(); }
  static const KeeperAnimations& loaded() {
    // Loaded on the first call and kept for the whole run, because it is read-only. Tests that
    // need damaged files load their own set. A failed load leaves the level lists empty, which the
    // first test below checks for.
    static const KeeperAnimations a =
        loadKeeperAnimations(TC_SOURCE_DIR "/assets/anim/keeper", buildSkeleton(defaultKeeperRigDef()));
    return a;
  }
  // A runtime of `controller` at `state`, normalised time n, with the blend values set.
  static tc::Pose pose(const std::shared_ptr<const tc::AnimatorController>& controller, const char* state, float n,
                       Blend b, float* length = nullptr) {
    // A new runtime for each pose, so no time, transition or parameter carries over from an
    // earlier call.
    tc::AnimatorRuntime r(anim().skeleton);
    r.setController(controller);
    r.setFloat("direction", b.direction);
    r.setFloat("distance", b.distance);
    r.setFloat("height", b.height);
    // Without a state name the runtime stays in the controller's default state. That is how the
    // clone is posed, since it has a single state.
    if (state) r.play(state, n);
    // This length has the state's speed in it already: a 0.75 s clip played at speed 1.5 reports
    // 0.5 s.
    if (length) *length = r.currentStateLength();
    tc::Pose p;
    r.evaluate(p);
    return p;
  }
  // A landing goes no deeper into the ground than a few centimetres, or than the
  // blended save it starts from already does.
  static void expectNeverSinks(const std::shared_ptr<const tc::AnimatorController>& c, const char* state, Blend b) {
    const tc::Skeleton& s = *anim().skeleton;
    // A save that starts 0.05 below the ground may go down to -0.08; one that starts in the air,
    // at 0.4 say, is held to -0.03, because min() caps the start at ground level.
    const float floor = std::min(lowestCollider(s, pose(c, state, 0, b)), 0.0f) - 0.03f;
    for (float n = 0; n <= 1.0f; n += 0.025f) {
      std::string part;
      EXPECT_GT(lowestCollider(s, pose(c, state, n, b), &part), floor) << state << ": " << part << " at " << n;
    }
    // The start's depth is no excuse at the end. It is tested on its own because adding up 0.025
    // in floats need not land exactly on 1.
    EXPECT_GT(lowestCollider(s, pose(c, state, 1, b)), -0.03f) << state << " at its end";
  }
  // The reach the clone reports: the palm's sideways offset from the body's origin.
  static float palmX(const tc::Pose& p, const char* hand) {
    // Signed: positive toward the keeper's left, negative toward its right. The palm offset is in
    // the hand bone's axes, so the wrist's turn counts too.
    return bonePosition(*anim().skeleton, p, hand, defaultKeeperRigDef().palm).x;
  }
};

TEST_F(KeeperData, LoadsFourteenLevelsThatKeepTheContract) {
  ASSERT_EQ(anim().error, "");
  // These have to stop the test, because the loop indexes both lists by level.
  ASSERT_EQ(anim().keeper.size(), 14u);
  ASSERT_EQ(anim().clone.size(), 14u);
  for (int level = 0; level < 14; ++level) {
    SCOPED_TRACE(level);
    const tc::AnimatorController& k = *anim().keeper[size_t(level)];
    EXPECT_EQ(k.validate(), "");
    for (const char* s : {"idle", "move left", "move right", "save", "save center"}) EXPECT_GE(k.findState(s), 0) << s;
    EXPECT_EQ(k.defaultStateName(), "idle");
    for (const char* p : {"direction", "distance", "height"}) {
      // The index goes through size_t on the next line, where the negative result for an unknown
      // name would become a huge one, so this has to be an ASSERT.
      ASSERT_GE(k.findParameter(p), 0) << p;
      EXPECT_EQ(k.parameters()[size_t(k.findParameter(p))].type, tc::ParameterType::Float);
      const tc::AnimatorController& c = *anim().clone[size_t(level)];
      ASSERT_GE(c.findParameter(p), 0) << p;
      EXPECT_EQ(c.parameters()[size_t(c.findParameter(p))].type, tc::ParameterType::Float);
    }
    // `move` is asked of the keeper alone; the clone shares just the three blend parameters.
    ASSERT_GE(k.findParameter("move"), 0);
    EXPECT_EQ(k.parameters()[size_t(k.findParameter("move"))].type, tc::ParameterType::Int);
  }
}

TEST_F(KeeperData, MoveSelectsTheSideStepStates) {
  tc::AnimatorRuntime r(anim().skeleton);
  r.setController(anim().keeper[6]);
  // Goes straight from one side to the other and back before stopping, so a direct change of
  // direction is covered as well as the way out of idle and back into it.
  const std::pair<int, const char*> steps[] = {{-1, "move left"}, {1, "move right"}, {-1, "move left"}, {0, "idle"}};
  for (auto [move, state] : steps) {
    r.setInteger("move", move);
    // 0.4 s in small steps, enough for the change of state to be over before the name is read.
    for (int i = 0; i < 40; ++i) r.update(0.01f);
    EXPECT_EQ(r.currentStateName(), state) << "move " << move;
  }
}

TEST_F(KeeperData, TheCloneHoldsTheSavesFullStretchForAsLongAsTheSaveClip) {
  for (int level = 0; level < 14; ++level) {
    for (const Blend& b : kBlends) {
      SCOPED_TRACE(testing::Message() << "level " << level << " blend " << b.direction << " " << b.distance << " "
                                      << b.height);
      float saveLength = 0, reachLength = 0;
      // The save's last pose is what the clone has to show already at time 0, where its reach is
      // read.
      const tc::Pose end = pose(anim().keeper[size_t(level)], "save", 1.0f, b, &saveLength);
      const tc::Pose held = pose(anim().clone[size_t(level)], nullptr, 0, b, &reachLength);
      // The reading window is the clip's length; a level's dive runs at its own speed.
      const tc::AnimatorController& k = *anim().keeper[size_t(level)];
      const float speed = k.states()[size_t(k.findState("save"))].speed;
      // Multiplying by the speed takes it back out of the save's length: a save of 0.5 s at speed
      // 1.5 gives the clip's own 0.75 s. Without this, faster levels would seem to disagree with
      // the clone.
      EXPECT_NEAR(reachLength, saveLength * speed, 1e-5f);
      EXPECT_NEAR(reachLength, 0.75f, 1e-5f);
      for (const char* hand : {"LeftHand", "RightHand"})
        EXPECT_NEAR(palmX(held, hand), palmX(end, hand), 1e-4f) << hand;
      // A quaternion and its negative are the same rotation, hence the absolute value. 1 means
      // equal; 0.99999 allows about half a degree.
      for (size_t i = 0; i < end.bones.size(); ++i)
        EXPECT_GT(std::abs(glm::dot(end.bones[i].rotation, held.bones[i].rotation)), 0.99999f) << i;
    }
  }
}

TEST_F(KeeperData, EverySaveReachesFullStretchTowardItsEndAndHoldsIt) {
  // The normalised time at which the stretch is reached. The bounds leave room for a hold before
  // the clip ends and keep the reach out of its first part.
  const float full = anim().fullStretch;
  ASSERT_GT(full, 0.6f);
  ASSERT_LT(full, 1.0f);
  for (const char* state : {"save", "save center"}) {
    for (const Blend& b : kBlends) {
      SCOPED_TRACE(testing::Message() << state << " " << b.direction << " " << b.distance << " " << b.height);
      const auto& c = anim().keeper[12];
      // The hand on the dive's side does the reaching. Direction 0.5 has no such side and is
      // simply read on the left hand.
      const char* hand = b.direction >= 0.5f ? "LeftHand" : "RightHand";
      const glm::vec3 start = bonePosition(*anim().skeleton, pose(c, state, 0, b), hand, defaultKeeperRigDef().palm);
      const glm::vec3 atFull =
          bonePosition(*anim().skeleton, pose(c, state, full, b), hand, defaultKeeperRigDef().palm);
      const glm::vec3 mid =
          bonePosition(*anim().skeleton, pose(c, state, 0.5f * full, b), hand, defaultKeeperRigDef().palm);
      // Samples the hold from its first moment to beyond the clip's end. The pose at 1.5 has to be
      // the held one still, so a save that looped would fail here.
      for (float n : {full, 0.9f, 1.0f, 1.5f}) {
        const glm::vec3 p = bonePosition(*anim().skeleton, pose(c, state, n, b), hand, defaultKeeperRigDef().palm);
        EXPECT_LT(glm::length(p - atFull), 1e-3f) << "held at " << n;
      }
      // Still on its way half-way there: the stretch is reached late, not at once.
      EXPECT_GT(glm::length(atFull - start), 0.25f);
      // Sampled at half the time to the stretch: a clip that jumped to its last pose early would
      // pass the check above but not this one.
      EXPECT_GT(glm::length(atFull - mid), 0.05f);
    }
  }
}

TEST_F(KeeperData, DivesReachFartherToTheirSideAndHigherWithTheirBlendValues) {
  const auto& c = anim().keeper[12];
  for (float direction : {0.0f, 1.0f}) {
    // Multiplying x by the side makes a reach positive whichever way the dive goes: the right palm
    // at x = -1.2 counts as 1.2, so one set of limits serves both directions.
    const float side = direction > 0.5f ? 1.0f : -1.0f;  // the keeper's left is +x
    const char* hand = side > 0 ? "LeftHand" : "RightHand";
    for (float h : {0.0f, 0.5f, 1.0f}) {
      const float nearX = side * palmX(pose(c, "save", 1, {direction, 0, h}), hand);
      const float farX = side * palmX(pose(c, "save", 1, {direction, 1, h}), hand);
      EXPECT_GT(nearX, 0.5f) << "direction " << direction << " height " << h;
      // Equal reach is accepted; what must not happen is a greater distance value pulling the hand
      // back in.
      EXPECT_GE(farX, nearX) << "direction " << direction << " height " << h;
    }
    // Palm height at the end of a save of middling distance, so that height is the one value that
    // changes between the three calls.
    auto y = [&](float h) {
      return bonePosition(*anim().skeleton, pose(c, "save", 1, {direction, 0.5f, h}), hand, defaultKeeperRigDef().palm)
          .y;
    };
    EXPECT_LT(y(0), 0.45f);
    EXPECT_GT(y(0.5f), y(0) + 0.4f);
    EXPECT_GT(y(1), 1.8f);
  }
}

TEST_F(KeeperData, HigherLevelsDiveFasterAndReachFarther) {
  // Each level is compared with the one below it, so level 0 serves as a baseline and level 13 is
  // not compared here.
  for (int level = 1; level <= 12; ++level) {
    float before = 0, now = 0;
    // The blend is the same for both levels, so a shorter state length means a faster dive.
    pose(anim().keeper[size_t(level - 1)], "save", 0, {1, 1, 1}, &before);
    pose(anim().keeper[size_t(level)], "save", 0, {1, 1, 1}, &now);
    // Level 1 reacts with 0.7 of the window, so its save runs quicker than level
    // 2's for the late dive to reach at all; from level 2 on each dives faster.
    if (level != 2) {
      EXPECT_LT(now, before) << level;
    }
    // Farther at the side at middle height, higher for a high ball.
    const tc::Pose sideBefore = pose(anim().clone[size_t(level - 1)], nullptr, 0, {1, 1, 0.5f});
    const tc::Pose sideNow = pose(anim().clone[size_t(level)], nullptr, 0, {1, 1, 0.5f});
    // Sideways a level may tie with the one below, to within a millimetre; the upward reach
    // further down has to grow at every step.
    EXPECT_GT(palmX(sideNow, "LeftHand"), palmX(sideBefore, "LeftHand") - 1e-3f) << level;
    const glm::vec3 palm = defaultKeeperRigDef().palm;
    const float highBefore =
        bonePosition(*anim().skeleton, pose(anim().clone[size_t(level - 1)], nullptr, 0, {1, 0.5f, 1}), "LeftHand",
                     palm)
            .y;
    const float highNow =
        bonePosition(*anim().skeleton, pose(anim().clone[size_t(level)], nullptr, 0, {1, 0.5f, 1}), "LeftHand", palm).y;
    EXPECT_GT(highNow, highBefore) << level;
  }
}

TEST_F(KeeperData, TheDiveStartsFromTheStanceSoTheJumpIntoItDoesNotJerk) {
  // The stance at the start of its cycle. Idle is compared with every blend, so a save whose first
  // frame depended on the blend values would show up as well.
  const tc::Pose idle = pose(anim().keeper[5], "idle", 0, {});
  for (const Blend& b : kBlends)
    for (const char* state : {"save", "save center"}) {
      const tc::Pose start = pose(anim().keeper[5], state, 0, b);
      for (size_t i = 0; i < idle.bones.size(); ++i) {
        // 0.9999 allows a bone to turn by less than two degrees between the stance and the save's
        // first frame.
        EXPECT_GT(std::abs(glm::dot(idle.bones[i].rotation, start.bones[i].rotation)), 0.9999f) << state << " " << i;
        EXPECT_LT(glm::length(idle.bones[i].position - start.bones[i].position), 1e-3f) << state << " " << i;
      }
    }
}

TEST_F(KeeperData, TheTravelCurveAndHandWeightsFollowTheClips) {
  const float full = anim().fullStretch;
  EXPECT_FLOAT_EQ(anim().flyCurve.evaluate(0), 0);
  // The travel is complete exactly when the stretch is, and stays complete past the clip's end.
  EXPECT_NEAR(anim().flyCurve.evaluate(full), 1, 1e-5f);
  EXPECT_NEAR(anim().flyCurve.evaluate(1.5f), 1, 1e-5f);
  // Walks along the curve to see that it does not turn back; 1e-5 absorbs rounding on the flat
  // part after the stretch.
  float last = 0;
  for (float n = 0; n <= 1.0f; n += 0.02f) {
    EXPECT_GE(anim().flyCurve.evaluate(n), last - 1e-5f) << n;
    last = anim().flyCurve.evaluate(n);
  }
  EXPECT_FLOAT_EQ(anim().freeHitWeight.evaluate(0), 0);     // no pull as the dive starts
  // The weight runs over the save's normalised time, so it is tied to the same `full` as the
  // travel curve.
  EXPECT_FLOAT_EQ(anim().freeHitWeight.evaluate(full), 1);  // full pull at full stretch
  EXPECT_FLOAT_EQ(anim().distanceWeight.evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(anim().distanceWeight.evaluate(20), 0);
}

TEST_F(KeeperData, TheHandsLetGoOfTheBallOnlyAfterItHasArrivedAndBeforeTheLanding) {
  // An on-time dive meets the ball one reading window (the clone's state) after it starts.
  float latest = 0;
  for (int level = 0; level < 14; ++level) {
    float save = 0, reading = 0;
    pose(anim().keeper[size_t(level)], "save", 0, {1, 1, 1}, &save);
    pose(anim().clone[size_t(level)], nullptr, 0, {1, 1, 1}, &reading);
    // The share of the reading window a level has left to dive in; the scene test further down
    // expects the same three values in _delayFactor.
    const float delay = level == 0 ? 0.3f : level == 1 ? 0.7f : 1.0f;
    // Time until the ball arrives divided by the save's length. With a window of 0.75 s, a delay
    // of 0.7 and a save of 0.6 s, that is 0.525 / 0.6 = 0.875 of the way through.
    latest = std::max(latest, reading * delay / save);
  }
  // If the ball came before the full stretch at every level, the loop below would cover almost
  // nothing and prove little.
  ASSERT_GT(latest, anim().fullStretch);
  // A dive decided a physics step late starts up to 0.02 further in.
  for (float n = anim().fullStretch; n <= latest + 0.02f; n += 0.005f)
    EXPECT_GT(anim().freeHitWeight.evaluate(n), 0.99f) << n;
  EXPECT_FLOAT_EQ(anim().freeHitWeight.evaluate(1.0f), 0);  // the landing starts with the clip's own arms
}

TEST_F(KeeperData, AMissingOrBrokenFolderIsReportedAndLeavesNoLevels) {
  tc::log::Capture log;
  const KeeperAnimations a =
      loadKeeperAnimations(TC_SOURCE_DIR "/no/such/folder", buildSkeleton(defaultKeeperRigDef()));
  // A failed load reports through `error`, with the path it could not read, so a caller has to
  // look there before indexing the levels.
  EXPECT_NE(a.error.find("levels/levels.json"), std::string::npos) << a.error;
  EXPECT_TRUE(a.keeper.empty());
  EXPECT_TRUE(a.clone.empty());
}

// Every level is the one keeper and one clone controller with its row of the table.
TEST_F(KeeperData, EachLevelIsTheBaseControllerWithItsRowOfTheTable) {
  // Reads the table on its own, apart from the loader, so the speeds below are compared with the
  // file and not with the loader's view of it.
  const nlohmann::json table =
      nlohmann::json::parse(*tc::assets::readText(TC_SOURCE_DIR "/assets/anim/keeper/levels/levels.json"))["levels"];
  ASSERT_EQ(table.size(), size_t(kKeeperLevels));
  ASSERT_EQ(anim().keeper.size(), size_t(kKeeperLevels));
  ASSERT_EQ(anim().clone.size(), size_t(kKeeperLevels));
  for (int level = 0; level < kKeeperLevels; ++level) {
    SCOPED_TRACE(level);
    // Rows are matched to levels by their position in the table, so reordering the rows would
    // change the difficulty of the levels.
    const nlohmann::json& row = table[size_t(level)];
    const tc::AnimatorController& keeper = *anim().keeper[size_t(level)];
    for (const char* state : {"move left", "move right"})
      EXPECT_FLOAT_EQ(keeper.states()[size_t(keeper.findState(state))].speed, row["moveSpeed"].get<float>());
    for (const char* state : {"save", "save center"})
      EXPECT_FLOAT_EQ(keeper.states()[size_t(keeper.findState(state))].speed, row["saveSpeed"].get<float>());
    // A row changes numbers, not structure, so every level has as many states and transitions as
    // level 0.
    EXPECT_EQ(keeper.states().size(), anim().keeper[0]->states().size());
    EXPECT_EQ(keeper.transitions().size(), anim().keeper[0]->transitions().size());
  }
  // Harder levels side-step faster and dive sooner.
  EXPECT_LT(table[0]["moveSpeed"].get<float>(), table[6]["moveSpeed"].get<float>());
  EXPECT_LT(table[0]["saveSpeed"].get<float>(), table[13]["saveSpeed"].get<float>());
}

TEST_F(KeeperData, ARowWithoutANumberItsControllerNeedsIsReportedByLevelAndName) {
  // Works on a copy so that the source tree stays as it is. Removing the folder first clears what
  // an interrupted run may have left.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tc_keeper_levels";
  std::filesystem::remove_all(dir);
  std::filesystem::copy(TC_SOURCE_DIR "/assets/anim/keeper", dir, std::filesystem::copy_options::recursive);
  nlohmann::json table = nlohmann::json::parse(*tc::assets::readText((dir / "levels/levels.json").string()));
  // Rows count from zero, and so does the message: the fourth row is reported as level 3.
  table["levels"][3].erase("saveSpeed");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the loader opens the file.
  std::ofstream((dir / "levels/levels.json").string()) << table.dump();
  tc::log::Capture log;
  const KeeperAnimations a = loadKeeperAnimations(dir.string(), buildSkeleton(defaultKeeperRigDef()));
  EXPECT_NE(a.error.find("level 3 has no number saveSpeed"), std::string::npos) << a.error;
  // One bad row drops all the levels, not just its own, so no half-filled list can be used by
  // accident.
  EXPECT_TRUE(a.keeper.empty());
  EXPECT_TRUE(a.clone.empty());

  // Leaves 13 rows. Row 3 still lacks its saveSpeed, so this also pins that the wrong count gets
  // reported in spite of it.
  table["levels"].erase(13);
  std::ofstream((dir / "levels/levels.json").string()) << table.dump();
  const KeeperAnimations shortTable = loadKeeperAnimations(dir.string(), buildSkeleton(defaultKeeperRigDef()));
  EXPECT_NE(shortTable.error.find("13 levels, not 14"), std::string::npos) << shortTable.error;
  std::filesystem::remove_all(dir);
}

TEST_F(KeeperData, AValueOfTheWrongTypeIsReportedWithItsFileAndField) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "tc-keeper-wrong-types";
  // One edit to one file: `from` is swapped for `to`, and the load error has to contain
  // `reported`.
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* reported;
  };
  // A string, a list and null where a number belongs, an object inside a curve's point, and a
  // string in a controller's parameter: each has to end in a message, not in an exception or a
  // silent default.
  const Case cases[] = {
      {"keeper.json", "\"fullStretch\": 0.85", "\"fullStretch\": \"0.85\"",
       "keeper.json: fullStretch: expected a number"},
      {"keeper.json", "\"fullStretch\": 0.85", "\"fullStretch\": [0.85]",
       "keeper.json: fullStretch: expected a number"},
      {"keeper.json", "\"fullStretch\": 0.85", "\"fullStretch\": null", "keeper.json: fullStretch: expected a number"},
      {"keeper.json", "\"flyCurve\": [[0, 0", "\"flyCurve\": [[0, {}", "keeper.json: flyCurve: "},
      {"levels/keeper.json", "\"default\": 0.5", "\"default\": \"half\"", "parameters[0].default: expected a number"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that the error can come from that case's edit and not from an
    // earlier one.
    fs::remove_all(dir);
    fs::copy(TC_SOURCE_DIR "/assets/anim/keeper", dir, fs::copy_options::recursive);
    std::ifstream in(dir / c.file);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Closed before the same path is opened for writing further down.
    in.close();
    const size_t at = text.find(c.from);
    // The edit is plain text, so it depends on the file's exact spacing and value. If keeper.json
    // is reformatted or retuned, the test stops here instead of loading an undamaged copy.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string_view(c.from).size(), c.to);
    std::ofstream(dir / c.file) << text;
    tc::log::Capture log;
    const KeeperAnimations a = loadKeeperAnimations(dir.string(), buildSkeleton(defaultKeeperRigDef()));
    EXPECT_NE(a.error.find(c.reported), std::string::npos) << c.to << ": " << a.error;
    EXPECT_TRUE(a.keeper.empty());
  }
  fs::remove_all(dir);
}

TEST_F(KeeperData, TheRigIsAKeeperOfFullHeightWithFewTriangles) {
  const KeeperRigDef d = defaultKeeperRigDef();
  // The rest reads bones and parts by name, so a definition that is not valid ends the test at
  // once.
  ASSERT_EQ(validate(d), "");
  const auto s = buildSkeleton(d);
  EXPECT_EQ(s->boneCount(), 17);
  const tc::Pose bind = s->bindPose();
  const float top = bonePosition(*s, bind, "Head").y + 0.11f + 0.118f;
  EXPECT_NEAR(top, 1.88f, 0.03f);
  EXPECT_GT(bonePosition(*s, bind, "LeftHand").x, 0.1f);  // the keeper's left is +x
  EXPECT_LT(bonePosition(*s, bind, "RightHand").x, -0.1f);
  // Counts what is drawn, using the definition's own segment and ring numbers, so raising the
  // detail of the rig counts against the limit below.
  size_t triangles = 0;
  for (const KeeperPartDef& p : d.parts) {
    if (!p.drawn) continue;
    switch (p.shape) {
      case KeeperShape::Capsule:
        triangles += tc::Mesh::capsule(p.size.x, p.size.y, d.capsuleSegments, d.capsuleRings)->triangleCount();
        break;
      case KeeperShape::Box:
        // Six faces of two triangles each.
        triangles += 12;
        break;
      case KeeperShape::Sphere:
        triangles += tc::Mesh::sphere(p.size.x, d.sphereSegments, d.sphereRings)->triangleCount();
        break;
    }
  }
  EXPECT_LT(triangles, 2500u);
  // Colliders on the torso, head, arms, hands and legs.
  std::map<std::string, int> colliders;
  // A bone without a collider reads as 0 from the map and fails the check below, as does one with
  // two. Bones outside that list, such as the feet, may carry colliders too.
  for (const KeeperPartDef& p : d.parts)
    if (p.collider) ++colliders[p.bone];
  for (const char* b : {"Spine", "Chest", "Head", "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm",
                        "RightLowerArm", "RightHand", "LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg", "RightLowerLeg"})
    EXPECT_EQ(colliders[b], 1) << b;
}

TEST_F(KeeperData, ValidationNamesTheFirstProblem) {
  // `breakIt` is a plain function pointer, so the lambdas in the table cannot capture anything.
  struct Case {
    const char* name;
    void (*breakIt)(KeeperRigDef&);
    const char* error;
  };
  const Case cases[] = {
      {"unknown parent", [](KeeperRigDef& d) { d.bones[2].parent = "Pelvis"; },
       "bone Chest: parent 'Pelvis' not defined before it"},
      {"twice", [](KeeperRigDef& d) { d.bones[3].name = "Spine"; }, "bone Spine given twice"},
      {"part bone", [](KeeperRigDef& d) { d.parts[0].bone = "Tail"; }, "a part is on an unknown bone 'Tail'"},
      {"flat capsule",
       [](KeeperRigDef& d) {
         // Radius 0.2 makes the capsule 0.4 wide, more than its height of 0.3, which would leave a
         // negative length between the caps.
         d.parts[0].size = {0.2f, 0.3f, 0};
       },
       "a capsule on Hips is shorter than its width"},
      {"box collider",
       [](KeeperRigDef& d) {
         // The last two flags make this box undrawn but a collider. The lowest-point sums in this
         // file hold for capsules alone, so they rely on this being refused.
         d.parts.push_back({"Head", KeeperShape::Box, {}, glm::vec3(0.1f), 1, KeeperColour::Skin, false, true});
       },
       "a box on Head is a collider: keeper colliders are capsules"},
      {"arm chain", [](KeeperRigDef& d) { d.leftArm.lower = "RightLowerArm"; },
       "arm chain LeftUpperArm > RightLowerArm > LeftHand is not a parent-child chain"},
  };
  for (const Case& c : cases) {
    // Each case breaks its own copy, so the faults do not add up. The whole message is compared,
    // which also pins its wording.
    KeeperRigDef d = defaultKeeperRigDef();
    c.breakIt(d);
    EXPECT_EQ(validate(d), c.error) << c.name;
  }
}

TEST_F(KeeperData, TheStanceStandsOnTheGround) {
  const tc::Pose idle = pose(anim().keeper[3], "idle", 0, {});
  for (const char* foot : {"LeftFoot", "RightFoot"})
    EXPECT_NEAR(bonePosition(*anim().skeleton, idle, foot).y, 0.07f, 0.01f);
  // Half-way through the idle cycle the feet have to be where they were at its start: the body may
  // move over them, but they stay planted.
  const tc::Pose bounce = pose(anim().keeper[3], "idle", 0.5f, {});
  for (const char* foot : {"LeftFoot", "RightFoot"})
    EXPECT_NEAR(bonePosition(*anim().skeleton, bounce, foot).y, 0.07f, 0.01f);
}

// Each save gives way to its landing; nothing leaves a landing but the turn's reset.
TEST_F(KeeperData, EveryLevelLandsOnceItsSavesHavePlayedOut) {
  // Each save has a landing of its own; the pairs must not be crossed.
  const std::pair<const char*, const char*> follows[] = {{"save", "land"}, {"save center", "land center"}};
  for (int level = 0; level < 14; ++level) {
    SCOPED_TRACE(level);
    const tc::AnimatorController& k = *anim().keeper[size_t(level)];
    for (auto [save, land] : follows) {
      ASSERT_GE(k.findState(land), 0) << land;
      int found = 0;
      for (const tc::AnimatorTransition& t : k.transitions()) {
        // Checked for every transition before the filter below, since a way out of a landing could
        // lead to any state.
        EXPECT_NE(t.from, land) << "a way out of " << land;
        // A transition from any state would also apply during a landing and get round the check
        // above.
        EXPECT_NE(t.from, tc::kAnyState);
        if (t.from != save) continue;
        ++found;
        EXPECT_EQ(t.to, land);
        // No conditions means the exit time alone triggers the landing; nothing has to set a
        // parameter for it.
        EXPECT_TRUE(t.conditions.empty());
        ASSERT_TRUE(t.exitTime.has_value());
        EXPECT_GE(*t.exitTime, 1.0f);  // after the held full stretch, never during it
      }
      // Exactly one: with none the keeper would stay in its stretch, and the checks inside the
      // loop would pass without having run.
      EXPECT_EQ(found, 1) << save;
    }
    // The clone only reads the save: it neither lands nor changes its reading state.
    const tc::AnimatorController& c = *anim().clone[size_t(level)];
    EXPECT_EQ(c.states().size(), 1u);
    EXPECT_TRUE(c.transitions().empty());
  }
}

TEST_F(KeeperData, TheLandingTakesOverFromTheSavesLastPose) {
  const std::pair<const char*, const char*> follows[] = {{"save", "land"}, {"save center", "land center"}};
  for (int level = 0; level < 14; ++level)
    for (const Blend& b : kBlends)
      for (auto [save, land] : follows) {
        SCOPED_TRACE(testing::Message() << "level " << level << " " << save << " " << b.direction << " " << b.distance
                                        << " " << b.height);
        // Both poses use the same blend values, because a landing is blended too and has to begin
        // from the very save that came before it. This covers 14 levels, 8 blends and 2 saves, 224
        // joins in all.
        const tc::Pose end = pose(anim().keeper[size_t(level)], save, 1.0f, b);
        const tc::Pose start = pose(anim().keeper[size_t(level)], land, 0.0f, b);
        for (size_t i = 0; i < end.bones.size(); ++i) {
          EXPECT_GT(std::abs(glm::dot(end.bones[i].rotation, start.bones[i].rotation)), 0.9999f) << i;
          EXPECT_LT(glm::length(end.bones[i].position - start.bones[i].position), 1e-3f) << i;
        }
      }
}

TEST_F(KeeperData, ALateralDiveComesDownOnItsSideAndNothingSinksIntoTheGround) {
  const tc::Skeleton& s = *anim().skeleton;
  // A sample of the levels: the easiest, one from the middle and the two hardest.
  for (int level : {0, 5, 12, 13}) {
    for (const Blend& b : kBlends) {
      if (b.direction == 0.5f) continue;  // straight ahead is the centre save's
      SCOPED_TRACE(testing::Message() << "level " << level << " blend " << b.direction << " " << b.distance << " "
                                      << b.height);
      const auto& c = anim().keeper[size_t(level)];
      expectNeverSinks(c, "land", b);
      const tc::Pose lying = pose(c, "land", 1.0f, b);
      EXPECT_LT(lowestCollider(s, lying), 0.03f);  // resting on the ground, not hovering
      EXPECT_LT(bonePosition(s, lying, "Hips").y, 0.35f);
      // Hips to neck lie flat, the head toward the dive's side, and the arms have come down too.
      const glm::vec3 spine = bonePosition(s, lying, "Neck") - bonePosition(s, lying, "Hips");
      const float side = b.direction > 0.5f ? 1.0f : -1.0f;  // the keeper's left is +x
      // At least 0.9 of the hips-to-neck line has to point to the dive's side, which allows it to
      // be about 26 degrees off. The sign rules out lying with the head the wrong way.
      EXPECT_GT(side * spine.x, 0.9f * glm::length(spine));
      for (const char* hand : {"LeftHand", "RightHand"})
        EXPECT_LT(bonePosition(s, lying, hand, defaultKeeperRigDef().palm).y, 0.4f) << hand;
    }
  }
}

TEST_F(KeeperData, ACentreSaveSettlesOnItsFeetWithTheBallHeldIn) {
  const tc::Skeleton& s = *anim().skeleton;
  for (int level : {0, 5, 12, 13}) {
    for (float height : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << "level " << level << " height " << height);
      // Direction 0.5 and distance 0 are the straight-ahead save, so just the height varies, from
      // a ball on the ground to one that needs a jump.
      const Blend b{0.5f, 0, height};
      const auto& c = anim().keeper[size_t(level)];
      expectNeverSinks(c, "land center", b);
      const tc::Pose settled = pose(c, "land center", 1.0f, b);
      std::string part;
      EXPECT_LT(lowestCollider(s, settled, &part), 0.02f);  // back on the ground, even after a jump
      // Standing, not lying: the lowest part has to be a foot. Either will do, since the two may
      // be almost level.
      EXPECT_TRUE(part == "LeftFoot" || part == "RightFoot") << part;
      const glm::vec3 chest = bonePosition(s, settled, "Chest");
      for (const char* hand : {"LeftHand", "RightHand"}) {
        const glm::vec3 palm = bonePosition(s, settled, hand, defaultKeeperRigDef().palm);
        EXPECT_LT(std::abs(palm.x), 0.3f) << hand;   // both hands in on the ball
        EXPECT_LT(palm.z, chest.z - 0.15f) << hand;  // in front of the body
      }
    }
  }
}

// ---------------------------------------------------------------- in the scene

class KeeperScene : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The event keeps a pointer to this fixture, and gtest builds a new fixture for each test, so
    // the handler has to come off again in TearDown or a later hit would call into a destroyed
    // object.
    GoalKeeper::EventBallHitGK.add(this, &KeeperScene::onHit);
  }
  void TearDown() override {
    GoalKeeper::EventBallHitGK.remove(this, &KeeperScene::onHit);
    SceneTest::TearDown();
  }
  // Counts over the whole test. Neither a new turn nor a reload sets it back, and one shot may
  // touch the keeper more than once.
  void onHit() { ++hits; }
  void loadAtLevel(int level) {
    PracticeDef o;
    o.keeperLevel = level;
    load("Practice", o);
  }
  // The spot is set before the reset, so that the turn it starts uses the new spot and the keeper
  // is placed for it. The frame afterwards lets the scene catch up before a test reads or swipes.
  void placeBall(float x, float z) {
    Shoot::share->setBallPositionX(x);
    Shoot::share->setBallPositionZ(z);
    DemoShoot::share->Reset(false);
    frames(1);
  }
  tc::Animator* keeperAnimator() const { return GoalKeeper::share->animator(); }
  int hits = 0;
};

// Every turn places the keeper on the bisector of the ball's angle to the posts
// and logs it, the first turn of the session included.
TEST_F(KeeperScene, EveryTurnPlacesTheKeeperAndLogsItTheFirstIncluded) {
  // Capturing starts before the scene is loaded, otherwise the first turn's placement would be
  // missed.
  tc::log::Capture log;
  // Counts afresh over all lines so far, so two calls can be compared to see whether a placement
  // came in between.
  auto placements = [&] {
    return std::count_if(log.lines().begin(), log.lines().end(),
                         [](const tc::log::Line& l) { return l.text.find("Place GK Pos") != std::string::npos; });
  };
  loadAtLevel(6);
  ASSERT_TRUE(GoalKeeper::share);
  EXPECT_GE(placements(), 1);
  const glm::vec3 first = GoalKeeper::share->transform().position();
  // From a central spot the bisector runs through the middle of the goal, and a keeper that was
  // not placed at all would pass the next check.
  ASSERT_GT(std::abs(Shoot::share->transform().position().x), 0.5f);  // a spot off the middle
  EXPECT_GT(std::abs(first.x), 0.05f) << "the keeper still stands at the goal's centre";
  GoalKeeper::share->reset();  // the same ball places it in the same spot
  EXPECT_NEAR(glm::distance(GoalKeeper::share->transform().position(), first), 0, 1e-4f);
  const auto before = placements();
  placeBall(-9, -24);
  EXPECT_GT(placements(), before);
  // A ball at x = -9 has to bring the keeper over to the negative side.
  EXPECT_LT(GoalKeeper::share->transform().position().x, -0.05f);
}

TEST_F(KeeperScene, TheDriversLevelIsTheOneInForceAfterTheFirstFrame) {
  // The scene is loaded again for every level within one test, so a level that stuck from the load
  // before would show.
  for (int level : {0, 1, 7, 12}) {
    SCOPED_TRACE(level);
    loadAtLevel(level);
    GoalKeeperLevel* l = GoalKeeperLevel::share.get();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->_level, level);
    EXPECT_TRUE(GoalKeeperHorizontalFly::share->IsAIControl());
    EXPECT_FLOAT_EQ(GoalKeeper::share->_delayFactor, level == 0 ? 0.3f : level == 1 ? 0.7f : 1.0f);
    EXPECT_FLOAT_EQ(GoalKeeperHorizontalFly::share->_deltaDistance, l->_levels[size_t(level)]._flyDistance);
    // Compares pointers: the keeper has to be using the loaded controller of this level itself,
    // not one that merely looks like it. The same goes for the clone below.
    EXPECT_EQ(keeperAnimator()->controller(), keeperAnimations().keeper[size_t(level)]);
    EXPECT_EQ(GoalKeeperClone::share->animator()->controller(), keeperAnimations().clone[size_t(level)]);
  }
}

TEST_F(KeeperScene, TheCloneIsNeitherDrawnNorInThePhysics) {
  loadAtLevel(6);
  tc::GameObject& clone = GoalKeeperClone::share->gameObject();
  EXPECT_EQ(clone.getComponentInChildren<tc::MeshRenderer>(), nullptr);
  EXPECT_EQ(clone.getComponentInChildren<tc::Collider>(), nullptr);
  tc::GameObject& keeper = GoalKeeper::share->gameObject();
  ASSERT_NE(keeper.getComponentInChildren<tc::Collider>(), nullptr);
  for (tc::Collider* c : std::vector<tc::Collider*>{keeper.getComponentInChildren<tc::Collider>()})
    EXPECT_EQ(c->gameObject().tag(), "Player");
}

TEST_F(KeeperScene, TheCloneMeasuresItsReachFromItsHands) {
  loadAtLevel(12);
  placeBall(0, -22);
  tc::Animator* clone = GoalKeeperClone::share->animator();
  // Sets the blend on the clone directly, with no shot under way, so the measured reach depends on
  // these three values alone.
  clone->setFloat("direction", 1);
  clone->setFloat("distance", 1);
  clone->setFloat("height", 0.5f);
  frames(2);
  EXPECT_GT(GoalKeeperClone::share->nearDistanceLeft, 1.0f);
  // Same direction and height, shortest distance: the reach has to follow the pose down, yet stay
  // that of an outstretched arm.
  clone->setFloat("distance", 0);
  frames(2);
  EXPECT_LT(GoalKeeperClone::share->nearDistanceLeft, 1.0f);
  EXPECT_GT(GoalKeeperClone::share->nearDistanceLeft, 0.5f);
}

TEST_F(KeeperScene, AShotStraightAtALevelTwelveKeeperIsSavedByItsBody) {
  loadAtLevel(12);
  placeBall(0, -22);
  swipe(ballOnScreen(), {640, 440}, 0.1f);
  ASSERT_TRUE(untilVerdict(8));
  // At least one, because the ball may touch several of the keeper's colliders on the same shot.
  EXPECT_GE(hits, 1);
  EXPECT_FALSE(verdicts.back().isGoal);
}

TEST_F(KeeperScene, AShotIntoTheTopCornerBeatsALevelZeroKeeper) {
  loadAtLevel(0);
  placeBall(0, -22);
  // Up and to the keeper's left, into the corner under the bar.
  swipe(ballOnScreen(), {760, 470}, 0.1f);
  ASSERT_TRUE(untilVerdict(8));
  // No touch at all, so the goal is not one that went in off the keeper.
  EXPECT_EQ(hits, 0);
  EXPECT_TRUE(verdicts.back().isGoal);
}

TEST_F(KeeperScene, AWideShotMakesALevelTwelveKeeperDiveAndTravelToItsSide) {
  loadAtLevel(12);
  placeBall(0, -22);
  // Taken before the swipe, so that the travel is measured from where this turn placed the keeper.
  const float startX = GoalKeeper::share->transform().position().x;
  swipe(ballOnScreen(), {740, 420}, 0.1f);
  bool dived = false;
  for (int i = 0; i < 90; ++i) {
    frames(1);
    // Watched frame by frame, because the save gives way to the landing and its name may be gone
    // by the time the loop ends.
    dived = dived || keeperAnimator()->currentStateName() == "save";
  }
  EXPECT_TRUE(dived);
  EXPECT_GT(GoalKeeper::share->transform().position().x, startX + 0.5f);  // toward +x, the keeper's left
}

// The lowest point of the keeper's colliders in the scene, metres above the ground.
float lowestColliderInScene(const tc::Transform& t) {
  // The same capsule sum as lowestCollider, but on the live objects and through the whole tree
  // below `t`. An object without a capsule adds nothing, and a tree with none returns 1e9. The
  // radius is not scaled, so the rig is taken to be at unit scale.
  float lowest = 1e9f;
  if (auto* c = t.gameObject().getComponent<tc::CapsuleCollider>()) {
    glm::vec3 half(0);
    half[c->direction()] = 0.5f * c->height() - c->radius();
    lowest = std::min(t.transformPoint(half).y, t.transformPoint(-half).y) - c->radius();
  }
  for (const tc::Transform* child : t.children()) lowest = std::min(lowest, lowestColliderInScene(*child));
  return lowest;
}

TEST_F(KeeperScene, AfterASideSaveTheKeeperLandsSlidesOnAndIsStoodUpByTheNextTurn) {
  loadAtLevel(12);
  placeBall(0, -22);
  swipe(ballOnScreen(), {740, 420}, 0.1f);
  const GoalKeeperHorizontalFly& fly = *GoalKeeperHorizontalFly::share;
  tc::Animator& animator = *keeperAnimator();
  float endX = 0, sign = 0, deltaX = 0;
  bool saving = false;
  // Down for good takes three things: the landing state, its clip played to the end, and the fly's
  // after-save flag cleared. Stopping at the first would measure a keeper still on the move.
  auto landed = [&] {
    return animator.currentStateName() == "land" && animator.currentNormalizedTime() >= 1 && !fly.justFinishSaving;
  };
  for (int i = 0; i < 300 && !landed(); ++i) {
    frames(1);
    if (animator.currentStateName() == "save") {
      saving = true;
      // Copied during the save, so the values left after the loop are those of the dive's last
      // frame and do not depend on what later stages do to the fields.
      endX = fly.endX;
      deltaX = fly.deltaX;
      // The way the dive goes, so the slide below can be measured along it whichever side it is
      // on.
      sign = fly.endX >= fly.beginX ? 1.0f : -1.0f;
    }
  }
  ASSERT_TRUE(saving);
  ASSERT_TRUE(landed());
  // Without a touch the verdict could come early and the next turn interrupt the landing.
  ASSERT_GE(hits, 1);  // saved: the shot stays open while the keeper comes down
  ASSERT_GT(deltaX, 0.1f);
  EXPECT_GT(sign, 0);  // toward +x, the keeper's left
  EXPECT_LT(animator.bone("Hips")->position().y, 0.35f);
  // Lying on the grass, where the ball can still roll into it, and not sunk through it.
  const float lowest = lowestColliderInScene(GoalKeeper::share->transform());
  EXPECT_LT(lowest, 0.05f);
  EXPECT_GT(lowest, -0.03f);
  // Slid on past the dive's end along the dive, but stays by the goal.
  const float x = GoalKeeper::share->transform().position().x;
  // The slide has to cover 90 per cent of speed times duration, and 0.25 in any case: 1 m/s for
  // 0.5 s would ask for 0.45. The floor keeps the check meaningful if those fields are tuned close
  // to zero.
  EXPECT_GT((x - endX) * sign, std::max(0.25f, 0.9f * fly._postSaveMoveSpeed * fly._postSaveMoveDuration));
  EXPECT_LT(std::abs(x), 3.66f);
  // It stays down until the practice loop's next turn stands it up.
  for (int i = 0; i < 300 && animator.currentStateName() == "land"; ++i) frames(1);
  ASSERT_FALSE(verdicts.empty());
  EXPECT_GT(tc::Time::time(), verdicts.back().time + 1.0);  // stood up by the turn's reset, not by the landing
  EXPECT_EQ(animator.currentStateName(), "idle");
  frames(2);  // the pose follows at the next animation step
  EXPECT_GT(animator.bone("Hips")->position().y, 0.8f);
}

}  // namespace
}  // namespace scenes::test
