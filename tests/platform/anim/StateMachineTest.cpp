/*
 * Builds small animator state machines, steps them by hand and checks the current state,
 * normalised time, fade progress and log output. The state machine tests fill an
 * AnimatorController with parameters, states and transitions, hand it to an AnimatorRuntime
 * through setController, then alternate update with queries. No real clock is involved: the tests
 * pass each dt themselves, so the expected values can be worked out from those numbers. Where
 * blending matters, evaluate fills a Pose and one bone coordinate shows how much each motion
 * contributed. The last tests cover controller validation and what a runtime does with a
 * controller that fails it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AnimTestUtil.h"
#include "platform/log/Log.h"

namespace tc {
namespace {

using test::vecNear;

// Members are built in declaration order, so skeleton has to stay above runtime, which is
// constructed from it. GoogleTest makes a new fixture for each test, so states and parameters do
// not carry over.
class StateMachine : public ::testing::Test {
 protected:
  std::shared_ptr<Skeleton> skeleton = test::humanoid();
  // Idle holds the hips at 1.0 m, Run at 1.2 m; Kick ramps the spine's x 0 -> 1.
  MotionPtr idle = Motion::fromClip(test::holdClip("idle", "Hips", {0, 1.0f, 0}, 0, 1.0f, true));
  // Run lasts 0.5 s, so 0.1 s of play adds 0.2 to its normalised time. Idle and Kick last 1 s,
  // where at speed 1 the two numbers are equal.
  MotionPtr run = Motion::fromClip(test::holdClip("run", "Hips", {0, 1.2f, 0}, 0, 0.5f, true));
  // Does not loop, unlike the other two. A quarter of the way through, the spine's x is 0.25, so
  // the pose gives the play position directly.
  MotionPtr kick = Motion::fromClip(test::rampClip("kick", "Spine", 0.0f, 1.0f, 1.0f, false));
  std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
  AnimatorRuntime runtime{skeleton};

  // Called once the test has added its states and parameters. Calling it again with the same
  // controller restarts the machine.
  void start() { runtime.setController(controller); }
  // Samples the pose at the current time without advancing it. Between Idle and Run the height
  // gives the blend weight: 1.05 m is a quarter of the way.
  float hipsY() {
    Pose p;
    runtime.evaluate(p);
    // The index comes straight from findBone, so the bone named here must exist in the humanoid
    // skeleton.
    return p.bones[size_t(skeleton->findBone("Hips"))].position.y;
  }
  // Reads the one coordinate that Kick animates, as hipsY does for the two hold clips.
  float spineX() {
    Pose p;
    runtime.evaluate(p);
    return p.bones[size_t(skeleton->findBone("Spine"))].position.x;
  }
};

TEST_F(StateMachine, StartsInTheDefaultState) {
  controller->addState({"Idle", idle});
  controller->addState({"Run", run});
  start();
  EXPECT_EQ(runtime.currentStateName(), "Idle");  // the first state by default
  // Takes effect with the next start(), which enters Run at time zero. The 0.5 s length and 1.2 m
  // hips then confirm the motion as well as the name.
  controller->setDefaultState("Run");
  start();
  EXPECT_EQ(runtime.currentStateName(), "Run");
  EXPECT_FLOAT_EQ(runtime.currentNormalizedTime(), 0.0f);
  EXPECT_FALSE(runtime.isInTransition());
  EXPECT_NEAR(runtime.currentStateLength(), 0.5f, 1e-6f);
  EXPECT_NEAR(hipsY(), 1.2f, 1e-5f);
}

// All nine states share one motion because only the state's name is checked. The transitions leave
// Idle with zero duration, so a single update is enough to land in the target.
TEST_F(StateMachine, ParameterConditionsPickTheTransition) {
  controller->addFloat("Speed");
  controller->addInt("Gear");
  // True by default; otherwise the IfNot transition to Air would be open in the rows that never
  // touch Grounded.
  controller->addBool("Grounded", true);
  controller->addTrigger("Jump");
  for (const char* s : {"Idle", "Run", "Back", "Second", "High", "Reverse", "Cruise", "Air", "Jump"})
    controller->addState({s, idle});
  using M = ConditionMode;
  auto from = [&](const char* to, std::vector<AnimatorCondition> conds) {
    controller->addTransition({.from = "Idle", .to = to, .conditions = std::move(conds), .duration = 0});
  };
  // Greater is strict: a Speed of exactly 0.5 leaves the machine in Idle.
  from("Run", {{"Speed", M::Greater, 0.5f}});
  from("Back", {{"Speed", M::Less, -0.5f}});
  from("Second", {{"Gear", M::Equals, 2}});
  from("High", {{"Gear", M::Greater, 5}});
  from("Reverse", {{"Gear", M::Less, 0}});
  // Both conditions must hold. Speed 0.3 passes 0.2 but not the 0.5 Run asks for, so with Gear 1
  // only this transition is open, and with Gear still 0 none is.
  from("Cruise", {{"Speed", M::Greater, 0.2f}, {"Gear", M::NotEquals, 0}});
  from("Air", {{"Grounded", M::IfNot}});
  from("Jump", {{"Jump", M::If}});

  struct Case {
    const char* name;
    // Runs after setController, since the parameters it sets come from the controller.
    std::function<void(AnimatorRuntime&)> set;
    const char* expected;
  };
  // Each row opens at most one transition, so the order in which they were added does not decide
  // the result. A new row should keep to that.
  const Case cases[] = {
      {"nothing set", [](AnimatorRuntime&) {}, "Idle"},
      {"speed at threshold", [](AnimatorRuntime& r) { r.setFloat("Speed", 0.5f); }, "Idle"},
      {"speed above", [](AnimatorRuntime& r) { r.setFloat("Speed", 0.6f); }, "Run"},
      {"speed below", [](AnimatorRuntime& r) { r.setFloat("Speed", -0.6f); }, "Back"},
      {"gear equals", [](AnimatorRuntime& r) { r.setInteger("Gear", 2); }, "Second"},
      {"gear other", [](AnimatorRuntime& r) { r.setInteger("Gear", 3); }, "Idle"},
      {"gear greater", [](AnimatorRuntime& r) { r.setInteger("Gear", 6); }, "High"},
      {"gear less", [](AnimatorRuntime& r) { r.setInteger("Gear", -1); }, "Reverse"},
      {"both conditions", [](AnimatorRuntime& r) { r.setFloat("Speed", 0.3f), r.setInteger("Gear", 1); }, "Cruise"},
      {"one of two", [](AnimatorRuntime& r) { r.setFloat("Speed", 0.3f); }, "Idle"},
      {"bool not set", [](AnimatorRuntime& r) { r.setBool("Grounded", false); }, "Air"},
      {"trigger", [](AnimatorRuntime& r) { r.setTrigger("Jump"); }, "Jump"},
      {"by index", [](AnimatorRuntime& r) { r.setFloat(r.parameterIndex("Speed"), 0.9f); }, "Run"},
  };
  for (const Case& c : cases) {
    // A new runtime starts from the default parameter values, so one row's settings cannot open a
    // transition in the next.
    AnimatorRuntime r(skeleton);
    r.setController(controller);
    c.set(r);
    // The step only has to get the transitions evaluated; its length is unimportant because none
    // of them has an exit time.
    r.update(0.01f);
    EXPECT_EQ(r.currentStateName(), c.expected) << c.name;
  }
}

// Kick lasts 1 s, so the two updates put it at 0.85 and then 0.95, one on each side of 0.9. There
// is no condition: the exit time alone fires the transition.
TEST_F(StateMachine, ExitTimeFiresOnceTheSourceReachesIt) {
  controller->addState({"Kick", kick});
  controller->addState({"Idle", idle});
  controller->addTransition({.from = "Kick", .to = "Idle", .exitTime = 0.9f, .duration = 0});
  start();
  runtime.update(0.85f);
  EXPECT_EQ(runtime.currentStateName(), "Kick");
  runtime.update(0.1f);
  EXPECT_EQ(runtime.currentStateName(), "Idle");
}

// On a looping state the exit point comes round again each cycle, at 0.5 and then at 1.5. The
// transition fires only when an update crosses such a point with the condition met, so having
// passed 0.5 earlier does not count.
TEST_F(StateMachine, ExitTimeOnALoopWaitsForTheNextCycleWhenConditionsComeLate) {
  controller->addBool("Go");
  controller->addState({"Idle", idle});
  controller->addState({"Run", run});
  controller->addTransition(
      {.from = "Idle", .to = "Run", .conditions = {{"Go", ConditionMode::If}}, .exitTime = 0.5f, .duration = 0});
  start();
  runtime.update(0.7f);  // passes 0.5 without Go
  runtime.setBool("Go", true);
  for (float dt : {0.2f, 0.5f}) {  // 0.9, then 1.4: short of the next 0.5 point
    runtime.update(dt);
    EXPECT_EQ(runtime.currentStateName(), "Idle") << runtime.currentNormalizedTime();
  }
  // Going from 1.4 to 1.6 crosses the point at 1.5, this time with Go set.
  runtime.update(0.2f);  // 1.6
  EXPECT_EQ(runtime.currentStateName(), "Run");
}

TEST_F(StateMachine, CrossFadeBlendsBothStatesOverItsDuration) {
  controller->addFloat("Speed");
  controller->addState({"Idle", idle});
  controller->addState({"Run", run});
  controller->addTransition(
      {.from = "Idle", .to = "Run", .conditions = {{"Speed", ConditionMode::Greater, 0.5f}}, .duration = 0.2f});
  start();
  runtime.setFloat("Speed", 1.0f);
  // This update only starts the fade. None of its 0.1 s counts towards it, so progress is 0
  // afterwards.
  runtime.update(0.1f);
  ASSERT_TRUE(runtime.isInTransition());
  // Until the fade ends, the source remains the current state and the target is the next one.
  EXPECT_EQ(runtime.currentStateName(), "Idle");
  EXPECT_EQ(runtime.nextStateName(), "Run");
  EXPECT_FLOAT_EQ(runtime.transitionProgress(), 0.0f);
  struct Step {
    float dt, progress, hips;
  };
  // Progress is elapsed fade time over duration: 0.05 / 0.2 = 0.25, then 0.15 / 0.2 = 0.75. The
  // hips sit at 1.0 + 0.2 * progress, hence 1.05 m and 1.15 m.
  for (const Step s : {Step{0.05f, 0.25f, 1.05f}, Step{0.1f, 0.75f, 1.15f}}) {
    runtime.update(s.dt);
    EXPECT_TRUE(runtime.isInTransition());
    EXPECT_NEAR(runtime.transitionProgress(), s.progress, 1e-5f);
    EXPECT_NEAR(hipsY(), s.hips, 1e-5f);
  }
  // Brings the fade to its full 0.2 s, at which point the target takes over as the current state.
  runtime.update(0.05f);
  EXPECT_FALSE(runtime.isInTransition());
  EXPECT_EQ(runtime.currentStateName(), "Run");
  EXPECT_EQ(runtime.nextStateName(), "");
  EXPECT_NEAR(hipsY(), 1.2f, 1e-5f);
  // The target played through the fade: 0.2 s of a 0.5 s clip.
  EXPECT_NEAR(runtime.currentNormalizedTime(), 0.4f, 1e-5f);
}

// Both directions wait for the same trigger, so one that outlived its first use would send the
// machine from Kick back to Idle on the following update.
TEST_F(StateMachine, ATriggerIsConsumedByTheTransitionItFires) {
  controller->addTrigger("Kick");
  controller->addState({"Idle", idle});
  controller->addState({"Kick", kick});
  // The condition leaves its mode at the default, which for a trigger fires when it is set.
  controller->addTransition({.from = "Idle", .to = "Kick", .conditions = {{"Kick"}}, .duration = 0});
  controller->addTransition({.from = "Kick", .to = "Idle", .conditions = {{"Kick"}}, .duration = 0});
  start();
  runtime.setTrigger("Kick");
  // getBool reads triggers too, which shows whether one is still pending.
  EXPECT_TRUE(runtime.getBool("Kick"));
  runtime.update(0.1f);
  EXPECT_EQ(runtime.currentStateName(), "Kick");
  EXPECT_FALSE(runtime.getBool("Kick"));
  runtime.update(0.1f);
  EXPECT_EQ(runtime.currentStateName(), "Kick");  // not straight back
  runtime.setTrigger("Kick");
  runtime.update(0.1f);
  EXPECT_EQ(runtime.currentStateName(), "Idle");

  // A reset before the next update withdraws the trigger, so the machine stays where it is.
  runtime.setTrigger("Kick");
  runtime.resetTrigger("Kick");
  runtime.update(0.1f);
  EXPECT_EQ(runtime.currentStateName(), "Idle");
}

// An any-state transition is considered in Stun as well, and its condition stays true through all
// four updates, so only canTransitionToSelf decides whether Stun is entered again.
TEST_F(StateMachine, AnyStateTransitionsHonourTransitionToSelf) {
  for (bool toSelf : {false, true}) {
    auto c = std::make_shared<AnimatorController>();
    c->addBool("Stunned");
    c->addState({"Idle", idle});
    c->addState({"Stun", idle});
    c->addTransition({.from = kAnyState,
                      .to = "Stun",
                      .conditions = {{"Stunned", ConditionMode::If}},
                      .duration = 0,
                      .canTransitionToSelf = toSelf});
    AnimatorRuntime r(skeleton);
    r.setController(c);
    r.setBool("Stunned", true);
    // The first update enters Stun at 0. Without self transitions the other three add 0.1 each on
    // the 1 s clip, giving 0.3; with them each update starts Stun over.
    for (int i = 0; i < 4; ++i) r.update(0.1f);
    EXPECT_EQ(r.currentStateName(), "Stun");
    // Without self transitions the state keeps playing; with them it restarts every update.
    EXPECT_NEAR(r.currentNormalizedTime(), toSelf ? 0.0f : 0.3f, 1e-5f) << toSelf;
  }
}

// Calls play in the middle of a fade on purpose: it must abandon both sides of the fade and carry
// on in Kick alone.
TEST_F(StateMachine, PlayJumpsAtOnceToANormalisedTime) {
  controller->addFloat("Speed");
  controller->addState({"Idle", idle});
  controller->addState({"Kick", kick});
  controller->addState({"Run", run});
  // The fade lasts a full second so that it is still running when play interrupts it.
  controller->addTransition(
      {.from = "Idle", .to = "Run", .conditions = {{"Speed", ConditionMode::Greater, 0.5f}}, .duration = 1.0f});
  start();
  runtime.setFloat("Speed", 1.0f);
  runtime.update(0.1f);
  ASSERT_TRUE(runtime.isInTransition());
  runtime.setFloat("Speed", 0.0f);

  // The second argument is normalised time, so 0.25 lands a quarter of the way up the ramp. The
  // 0.5 s update that follows moves both time and spine to 0.75.
  ASSERT_TRUE(runtime.play("Kick", 0.25f));
  EXPECT_FALSE(runtime.isInTransition());
  EXPECT_EQ(runtime.currentStateName(), "Kick");
  EXPECT_FLOAT_EQ(runtime.currentNormalizedTime(), 0.25f);
  EXPECT_NEAR(spineX(), 0.25f, 1e-5f);
  runtime.update(0.5f);
  EXPECT_NEAR(runtime.currentNormalizedTime(), 0.75f, 1e-5f);
  EXPECT_NEAR(spineX(), 0.75f, 1e-5f);

  // An unknown name returns false with a warning and leaves the current state alone.
  log::Capture capture;
  EXPECT_FALSE(runtime.play("Nope"));
  EXPECT_TRUE(capture.contains(log::Level::Warning, "AnimatorRuntime: play: no state 'Nope'"));
  EXPECT_EQ(runtime.currentStateName(), "Kick");
}

TEST_F(StateMachine, CrossFadeStartsAFadeFromCode) {
  controller->addState({"Idle", idle});
  controller->addState({"Run", run});
  controller->addState({"Kick", kick});
  start();
  // The arguments are the target, the fade's duration in seconds and the target's normalised start
  // time, so Run begins at 0.5.
  ASSERT_TRUE(runtime.crossFade("Run", 0.2f, 0.5f));
  EXPECT_TRUE(runtime.isInTransition());
  EXPECT_EQ(runtime.nextStateName(), "Run");
  // Half of the 0.2 s fade, so the hips are midway between 1.0 and 1.2 m.
  runtime.update(0.1f);
  EXPECT_NEAR(runtime.transitionProgress(), 0.5f, 1e-5f);
  EXPECT_NEAR(hipsY(), 1.1f, 1e-5f);
  // A second fade snaps the running one to its target and fades on from there.
  ASSERT_TRUE(runtime.crossFade("Kick", 0.4f));
  EXPECT_EQ(runtime.currentStateName(), "Run");
  // Run started at 0.5 and has played 0.1 s of its 0.5 s, which makes 0.7. The snap keeps that
  // time instead of restarting the state.
  EXPECT_NEAR(runtime.currentNormalizedTime(), 0.5f + 0.1f / 0.5f, 1e-5f);
  EXPECT_EQ(runtime.nextStateName(), "Kick");
  // The new fade is at progress 0, so the pose is entirely Run's, no longer the 1.1 m of the
  // interrupted blend.
  EXPECT_NEAR(hipsY(), 1.2f, 1e-5f);
  // Four steps of 0.1 s cover the 0.4 s fade.
  for (int i = 0; i < 4; ++i) runtime.update(0.1f);
  EXPECT_EQ(runtime.currentStateName(), "Kick");
  EXPECT_FALSE(runtime.isInTransition());
  // No duration: at once.
  ASSERT_TRUE(runtime.crossFade("Idle", 0.0f));
  EXPECT_EQ(runtime.currentStateName(), "Idle");
  EXPECT_FALSE(runtime.isInTransition());
  log::Capture capture;
  EXPECT_FALSE(runtime.crossFade("Nope", 0.1f));
  EXPECT_TRUE(capture.contains(log::Level::Warning, "AnimatorRuntime: crossFade: no state 'Nope'"));
}

// Length is the clip's 1 s divided by the magnitude of the speed, while normalised time moves by
// dt * speed. At speed 0.5 the length is 2 s and 0.25 s of play gives 0.125; at -1 the length
// stays positive but time runs below zero.
TEST_F(StateMachine, LengthAndNormalisedTimeFollowTheStateSpeed) {
  struct Case {
    float speed, length, timeAfterQuarterSecond;
  };
  const Case cases[] = {{1, 1, 0.25f}, {2, 0.5f, 0.5f}, {0.5f, 2, 0.125f}, {-1, 1, -0.25f}};
  for (const Case& c : cases) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->addState({"Kick", kick, c.speed});
    AnimatorRuntime r(skeleton);
    r.setController(ctl);
    EXPECT_NEAR(r.currentStateLength(), c.length, 1e-6f) << c.speed;
    r.update(0.25f);
    EXPECT_NEAR(r.currentNormalizedTime(), c.timeAfterQuarterSecond, 1e-6f) << c.speed;
  }
  auto still = std::make_shared<AnimatorController>();
  // At speed 0 the state never reaches its end, so its length is reported as infinite.
  still->addState({"Still", kick, 0.0f});
  AnimatorRuntime r(skeleton);
  r.setController(still);
  EXPECT_TRUE(std::isinf(r.currentStateLength()));
  // The runtime's own speed scales every dt.
  auto plain = std::make_shared<AnimatorController>();
  plain->addState({"Kick", kick});
  r.setController(plain);
  // 0.25 s * 2 = 0.5 of the 1 s clip, with the state itself left at its default speed.
  r.setSpeed(2.0f);
  r.update(0.25f);
  EXPECT_NEAR(r.currentNormalizedTime(), 0.5f, 1e-6f);
}

// Normalised time is neither wrapped nor clamped: 2.5 means two finished cycles and half of a
// third. Looping or holding the last frame shows only in the pose.
TEST_F(StateMachine, NormalisedTimeCountsLoopsAndRunsPastTheEndOfASinglePlay) {
  controller->addState({"Idle", idle});
  controller->addState({"Kick", kick});
  start();
  // Twenty-five steps of 0.1 s on the 1 s loop give 2.5. Repeated float additions drift a little,
  // hence the wider tolerance.
  for (int i = 0; i < 25; ++i) runtime.update(0.1f);
  EXPECT_NEAR(runtime.currentNormalizedTime(), 2.5f, 1e-4f);
  EXPECT_NEAR(hipsY(), 1.0f, 1e-5f);
  runtime.play("Kick");
  for (int i = 0; i < 15; ++i) runtime.update(0.1f);
  EXPECT_NEAR(runtime.currentNormalizedTime(), 1.5f, 1e-4f);
  EXPECT_NEAR(spineX(), 1.0f, 1e-5f);  // held on the last frame
  // A state's loop override beats the clip's flag.
  auto looped = std::make_shared<AnimatorController>();
  // Without the override 1.25 s would hold the spine at 1.0; looped, the clip wraps round to 0.25.
  looped->addState({"Kick", kick, 1.0f, true});
  runtime.setController(looped);
  runtime.update(1.25f);
  EXPECT_NEAR(spineX(), 0.25f, 1e-5f);
}

// A value survives the swap when the new controller has a parameter of the same name and type.
// Others take the new controller's defaults, and the state machine starts over.
TEST_F(StateMachine, SwappingTheControllerKeepsMatchingParametersAndRestarts) {
  controller->addFloat("Speed");
  controller->addInt("Gear");
  controller->addState({"Idle", idle});
  controller->addState({"Run", run});
  start();
  runtime.setFloat("Speed", 0.7f);
  runtime.setInteger("Gear", 2);
  // Moves the old machine away from its default state and from time zero, so that the restart can
  // be seen.
  runtime.play("Run", 0.3f);

  auto other = std::make_shared<AnimatorController>();
  other->addFloat("Speed");
  other->addBool("Gear");  // same name, other type: not carried over
  other->addFloat("Extra", 3.0f);
  other->addState({"Start", idle});
  other->addState({"Moving", run});
  other->addTransition(
      {.from = "Start", .to = "Moving", .conditions = {{"Speed", ConditionMode::Greater, 0.5f}}, .duration = 0});
  runtime.setController(other);
  EXPECT_EQ(runtime.currentStateName(), "Start");
  EXPECT_FLOAT_EQ(runtime.currentNormalizedTime(), 0.0f);
  EXPECT_FLOAT_EQ(runtime.getFloat("Speed"), 0.7f);
  EXPECT_FALSE(runtime.getBool("Gear"));
  EXPECT_FLOAT_EQ(runtime.getFloat("Extra"), 3.0f);
  // Nothing set Speed since the swap: the kept 0.7 is above 0.5 and opens the transition.
  runtime.update(0.1f);
  EXPECT_EQ(runtime.currentStateName(), "Moving");  // driven by the kept value

  // With no controller there is no state to sample, and the bone checked stands at its bind
  // position.
  runtime.setController(nullptr);
  EXPECT_EQ(runtime.currentStateName(), "");
  Pose p;
  runtime.evaluate(p);
  EXPECT_TRUE(vecNear(p.bones[1].position, skeleton->bone(1).bind.position));
}

// A disabled runtime ignores the time passed to update. Enabling it enters the default state at
// time zero and clears pending triggers, but float values such as Speed are kept.
TEST_F(StateMachine, DisablingFreezesAndReenablingRestartsFromTheDefaultState) {
  controller->addFloat("Speed");
  controller->addTrigger("Go");
  controller->addState({"Idle", idle});
  controller->addState({"Run", run});
  start();
  runtime.play("Run", 0.5f);
  runtime.setFloat("Speed", 0.4f);
  runtime.setEnabled(false);
  runtime.update(0.2f);
  EXPECT_EQ(runtime.currentStateName(), "Run");
  EXPECT_FLOAT_EQ(runtime.currentNormalizedTime(), 0.5f);
  // Set while disabled, to show that a pending trigger does not outlive the re-enabling.
  runtime.setTrigger("Go");
  runtime.setEnabled(true);
  EXPECT_EQ(runtime.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(runtime.currentNormalizedTime(), 0.0f);
  EXPECT_FALSE(runtime.getBool("Go"));
  EXPECT_FLOAT_EQ(runtime.getFloat("Speed"), 0.4f);
  runtime.update(0.2f);
  EXPECT_NEAR(runtime.currentNormalizedTime(), 0.2f, 1e-6f);
}

TEST_F(StateMachine, ParameterMisuseIsReportedAndIgnored) {
  controller->addFloat("Speed", 0.25f);
  controller->addState({"Idle", idle});
  start();
  log::Capture capture;
  // Two kinds of misuse over three frames make six bad calls, which must leave just two lines in
  // the log.
  for (int frame = 0; frame < 3; ++frame) {
    runtime.setFloat("Sped", 1.0f);
    runtime.setInteger("Speed", 3);
  }
  EXPECT_EQ(capture.lines().size(), 2u) << "each misuse is reported once, not every frame";
  EXPECT_TRUE(capture.contains(log::Level::Warning, "AnimatorRuntime: no parameter 'Sped'"));
  EXPECT_TRUE(capture.contains(log::Level::Warning, "AnimatorRuntime: parameter 'Speed' is not of type int"));
  // The write of the wrong type is dropped, not converted: Speed keeps its default and does not
  // become 3.
  EXPECT_FLOAT_EQ(runtime.getFloat("Speed"), 0.25f);
  EXPECT_EQ(runtime.parameterIndex("Sped"), -1);
  // Index 0 is Speed, the only parameter, so the check after this shows that its value was left
  // alone.
  runtime.setFloat(99, 1.0f);  // out of range: ignored
  EXPECT_FLOAT_EQ(runtime.getFloat(0), 0.25f);
}

// Each edit breaks one thing in an otherwise valid controller. The text validate returns is
// searched for the expected part, so a row may quote only the piece that matters.
TEST(ControllerValidation, ReportsTheFirstProblem) {
  auto clip = Motion::fromClip(std::make_shared<AnimationClip>("c"));
  struct Case {
    const char* name;
    std::function<void(AnimatorController&)> edit;
    const char* expected;
  };
  // The rows with an unknown state set an exit time, so that the missing state is what gets
  // reported and not a transition that can never fire.
  const Case cases[] = {
      {"valid", [](AnimatorController&) {}, ""},
      {"unknown target", [](AnimatorController& c) { c.addTransition({.from = "A", .to = "Z", .exitTime = 1}); },
       "transition 0 (A -> Z): no state 'Z'"},
      {"unknown source", [](AnimatorController& c) { c.addTransition({.from = "Q", .to = "A", .exitTime = 1}); },
       "no state 'Q'"},
      {"never fires", [](AnimatorController& c) { c.addTransition({.from = "A", .to = "B"}); },
       "needs a condition or an exit time"},
      {"unknown parameter",
       [](AnimatorController& c) { c.addTransition({.from = "A", .to = "B", .conditions = {{"Nope"}}}); },
       "no parameter 'Nope'"},
      {"mode for type",
       [](AnimatorController& c) {
         // Equals suits an int such as Gear in the condition test, but is refused for a float.
         c.addTransition({.from = "A", .to = "B", .conditions = {{"Speed", ConditionMode::Equals, 1}}});
       },
       "'equals' does not apply to float parameter 'Speed'"},
      {"trigger ifNot",
       [](AnimatorController& c) {
         // IfNot works on a bool but is refused for a trigger.
         c.addTransition({.from = "A", .to = "B", .conditions = {{"Go", ConditionMode::IfNot}}});
       },
       "'ifNot' does not apply to trigger parameter 'Go'"},
      {"default state", [](AnimatorController& c) { c.setDefaultState("Z"); }, "default state 'Z' does not exist"},
      {"blend parameter",
       [&](AnimatorController& c) {
         c.addState({"T", Motion::blend1D("Missing", {{clip, 0}})});
       },
       "state 'T' motion: blend parameter 'Missing' does not exist"},
      {"blend parameter type",
       [&](AnimatorController& c) {
         // Go exists but is a trigger, so this row gets past the name lookup and reaches the type
         // check.
         c.addState({"T", Motion::blend1D("Go", {{clip, 0}})});
       },
       "blend parameter 'Go' must be a float"},
  };
  for (const Case& k : cases) {
    AnimatorController c;
    c.addFloat("Speed");
    c.addTrigger("Go");
    c.addState({"A", clip});
    c.addState({"B", clip});
    // Runs after the base content is in place, so a row can refer to A, B, Speed and Go.
    k.edit(c);
    const std::string e = c.validate();
    if (std::string(k.expected).empty())
      EXPECT_EQ(e, "") << k.name;
    else
      EXPECT_NE(e.find(k.expected), std::string::npos) << k.name << ": " << e;
  }
  // Adding returns the new index, or -1 when the name cannot be used. States and parameters are
  // numbered separately, and parameter names are unique across types, so a bool cannot reuse the
  // float's P.
  AnimatorController c;
  EXPECT_EQ(c.addState({"A", clip}), 0);
  EXPECT_EQ(c.addState({"A", clip}), -1);
  // Reserved as a transition source, so no state may carry this name.
  EXPECT_EQ(c.addState({kAnyState, clip}), -1);
  EXPECT_EQ(c.addFloat("P"), 0);
  EXPECT_EQ(c.addBool("P"), -1);
}

// setController validates what it is given. On failure it logs an error and the runtime has no
// current state, yet update may still be called.
TEST(ControllerValidation, ARuntimeRefusesAnUnusableController) {
  auto c = std::make_shared<AnimatorController>();
  // The state has no motion, but the error expected is about the transition to an unknown state.
  c->addState({"A", nullptr});
  c->addTransition({.from = "A", .to = "Missing", .exitTime = 1});
  AnimatorRuntime r(test::humanoid());
  log::Capture capture;
  r.setController(c);
  EXPECT_TRUE(
      test::logged(capture, log::Level::Error, "AnimatorRuntime: controller not usable: transition 0 (A -> Missing)"));
  EXPECT_EQ(r.currentStateName(), "");
  r.update(0.1f);  // harmless
}

}  // namespace
}  // namespace tc
