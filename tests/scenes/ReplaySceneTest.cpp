// The replay of the last kick in the real Practice scene, headless: what is
// recorded, how the ball and the keeper play back, where the replayed ball
// ends, and how the replay hands the game back.
#include <string>

#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/DemoShoot.h"
#include "game/kick/ShootAI.h"
#include "game/kick/SlowMotion.h"
#include "game/replay/GoalKeeperRecord.h"
#include "game/replay/RecordDebug.h"
#include "game/replay/ReplaySound.h"
#include "game/replay/ShootRecord.h"
#include "game/sound/SoundManager.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

class ReplayTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Shoot::EventDidPrepareNewTurn.add(this, &ReplayTest::onNewTurn);
  }
  void TearDown() override {
    Shoot::EventDidPrepareNewTurn.remove(this, &ReplayTest::onNewTurn);
    SceneTest::TearDown();
  }
  void onNewTurn() { ++newTurns; }

  void open(int keeperLevel = 0) {
    PracticeDef o;
    o.keeperLevel = keeperLevel;
    load("Practice", o);
    shoot = Shoot::share.get();
    shot = ShootRecord::share.get();
    keeper = GoalKeeperRecord::share.get();
    replay = RecordDebug::share.get();
    ASSERT_TRUE(shoot && shot && keeper && replay);
  }
  void placeBall(float x, float z) {
    shoot->setBallPositionX(x);
    shoot->setBallPositionZ(z);
    DemoShoot::share->Reset(false);
    frames(1);
  }
  // A swipe from the ball to `to` from (x, z), run to its verdict.
  void kickToVerdict(glm::vec2 to, float x = 0, float z = -20) {
    placeBall(x, z);
    swipe(ballOnScreen(), to, 0.1f);
    ASSERT_TRUE(untilVerdict(8));
  }
  // Runs until `done` holds, at most `seconds` of game time; true when it held.
  template <class F>
  bool until(F done, double seconds) {
    const double end = tc::Time::time() + seconds;
    while (!done() && tc::Time::time() < end) frames(1);
    return done();
  }
  // Presses the replay and runs to the frame its playback starts.
  void startReplay() {
    replay->Replay();
    ASSERT_TRUE(replay->isReplaying());
    ASSERT_TRUE(until([&] { return keeper->shouldReplay || shot->shouldReplay; }, 2));
  }
  static tc::AudioSource* sound(SOUND_NAME name) {
    auto it = SoundManager::share->soundSFX.find(name);
    return it == SoundManager::share->soundSFX.end() || !it->second ? nullptr
                                                                    : it->second->getComponent<tc::AudioSource>();
  }
  static bool playing(SOUND_NAME name) {
    tc::AudioSource* s = sound(name);
    return s && s->isPlaying();
  }

  Shoot* shoot = nullptr;
  ShootRecord* shot = nullptr;
  GoalKeeperRecord* keeper = nullptr;
  RecordDebug* replay = nullptr;
  int newTurns = 0;
};

TEST_F(ReplayTest, TheBallIsRecordedUpToTheFirstFrameAtTheNearLimitAndThatFrameIsKept) {
  open();
  kickToVerdict({640, 460});
  EXPECT_FLOAT_EQ(shot->ballNearLimit(), -0.5f * shoot->_ballControlLimit);
  const auto& poses = shot->poses();
  ASSERT_GE(poses.size(), 2u);
  EXPECT_EQ(poses.size(), shot->speeds().size());
  EXPECT_GE(poses.back().speed.z, shot->ballNearLimit());
  for (size_t i = 0; i + 1 < poses.size(); ++i) EXPECT_LT(poses[i].speed.z, shot->ballNearLimit()) << i;
  EXPECT_NEAR(poses.front().speed.z, -20, 1e-3f);  // the kick's own frame
  EXPECT_NEAR(shot->posBallReplay.z, -20, 1e-3f);
  EXPECT_GT(shot->speeds().front().speed.z, 15);
}

TEST_F(ReplayTest, AFullRecordRunsOnToTheNextTurnAndStopsThere) {
  open();
  shot->fullRecord = true;
  placeBall(0, -20);
  swipe(ballOnScreen(), {640, 460}, 0.1f);
  ASSERT_TRUE(untilVerdict(8));
  // Past the limit and still going: the ball lies in the net.
  EXPECT_GT(shot->poses().back().speed.z, shot->ballNearLimit());
  EXPECT_TRUE(shot->shouldCapture);
  const int before = shot->frameCount();
  frames(10);
  EXPECT_EQ(shot->frameCount(), before + 10);
  newTurns = 0;
  ASSERT_TRUE(until([&] { return newTurns > 0; }, 3));
  EXPECT_FALSE(shot->shouldCapture);
  const int atTurn = shot->frameCount();
  frames(30);
  EXPECT_EQ(shot->frameCount(), atTurn);
}

TEST_F(ReplayTest, MemoryStaysBoundedInALongIdleSceneAfterAKick) {
  open();
  shot->fullRecord = true;
  // Nobody prepares the next turn: a scene left standing after its last kick.
  tc::destroy(DemoShoot::share->gameObject().getComponent<AutoResetAfterShootFinish>());
  kickToVerdict({640, 460});
  for (int i = 0; i < 90 * 60; ++i) frames(1);  // a minute and a half
  EXPECT_FALSE(shot->shouldCapture);
  EXPECT_FALSE(keeper->shouldCapture);
  EXPECT_LE(shot->frameCount(), ShootRecord::kMaxFrames);
  EXPECT_LE(keeper->frameCount(), GoalKeeperRecord::kMaxFrames);
  // The recorder steps several times a frame before the cap is looked at.
  EXPECT_LE(keeper->recorderFrameCount(), GoalKeeperRecord::kMaxRecorderFrames + 32);
  // The keeper stopped a couple of seconds after the ball, not at the cap.
  EXPECT_LT(keeper->frameCount(), shot->frameCount());
}

TEST_F(ReplayTest, TheRecordLogLinesCarryTheRecordersTimes) {
  open();
  tc::log::Capture log;
  kickToVerdict({640, 460});
  EXPECT_TRUE(log.contains("Start Record time : 0"));
  newTurns = 0;
  ASSERT_TRUE(until([&] { return newTurns > 0; }, 3));
  // Stopped two seconds after the ball's recording: 125 steps a second.
  const float stop = GoalKeeper::share->animator()->runtime().recorderStopTime();
  EXPECT_GT(stop, 2.0f);
  // In plain decimals that read back as the very time.
  const std::string prefix = "End Record time : ";
  bool found = false;
  for (const tc::log::Line& l : log.lines()) {
    if (l.text.rfind(prefix, 0) != 0 || l.text == prefix + "-1") continue;
    const std::string value = l.text.substr(prefix.size());
    EXPECT_EQ(value.find_first_not_of("0123456789.-"), std::string::npos) << value;
    EXPECT_EQ(std::stof(value), stop);
    found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(ReplayTest, AReplayBeforeAnyKickPlaysNothingAndStopsAtOnce) {
  open();
  const glm::vec3 spot = shoot->transform().position();
  newTurns = 0;
  replay->Replay();
  EXPECT_FALSE(replay->isReplaying());
  EXPECT_EQ(newTurns, 0);  // the ball is not moved to the empty record's spot
  // The keeper's playback with nothing recorded ends in its first frame.
  keeper->Replay();
  EXPECT_FALSE(GoalKeeper::share->enabled());
  frames(1);
  EXPECT_FALSE(keeper->shouldReplay);
  EXPECT_TRUE(GoalKeeper::share->enabled());
  EXPECT_TRUE(GoalKeeperHorizontalFly::share->enabled());
  EXPECT_TRUE(GoalKeeperRootMotion::share->_shouldMove);
  EXPECT_EQ(shoot->transform().position(), spot);
}

TEST_F(ReplayTest, ASceneWithoutThePracticeLoopHasNoReplay) {
  open();
  kickToVerdict({640, 460});
  tc::destroy(DemoShoot::share.get());
  frames(1);
  ASSERT_FALSE(DemoShoot::share);
  newTurns = 0;
  replay->Replay();
  frames(90);
  EXPECT_FALSE(replay->isReplaying());
  EXPECT_FALSE(shot->shouldReplay);
  EXPECT_EQ(newTurns, 0);
}

TEST_F(ReplayTest, TheBallFliesOnWithExactlyTheLastRecordedVelocities) {
  open();
  kickToVerdict({700, 450});
  const ShootRecord::BallDataRecord last = shot->speeds().back();
  startReplay();
  ASSERT_TRUE(until([&] { return !shot->shouldReplay; }, 5));
  // The frame the last pose was put down: the body carries that frame's velocities.
  EXPECT_EQ(shoot->_ball->velocity(), last.speed);
  EXPECT_EQ(shoot->_ball->angularVelocity(), last.angularSpeed);
  EXPECT_LT(glm::length(shoot->transform().position() - shot->poses().back().speed), 1e-5f);
}

// Late in every frame, after the recorders: where ball and keeper were shown,
// during the kick's recording and during the replay's playback.
class Watcher : public tc::Component {
 public:
  struct Frame {
    glm::vec3 ball, keeper;
    bool keeperLogic;
    uint64_t steps;  // physics steps so far
    glm::vec3 camera;
    float fieldOfView;
  };
  std::vector<Frame> kick, replayed;
  bool whole = false;  // the kick's frames on to the replay, not only while the ball is recorded

 protected:
  void lateUpdate() override {
    const Frame f{Shoot::share->transform().position(),
                  GoalKeeper::share->transform().position(),
                  GoalKeeper::share->enabled() || GoalKeeperHorizontalFly::share->enabled() ||
                      GoalKeeperRootMotion::share->_shouldMove,
                  tc::PhysicsSystem::instance().stepCount(),
                  tc::Camera::main()->transform().position(),
                  tc::Camera::main()->fieldOfView};
    if (RecordDebug::share->isReplaying()) {
      // From the playback's first frame to the end of the replay.
      if (!replayed.empty() || ShootRecord::share->shouldReplay) replayed.push_back(f);
    } else if (ShootRecord::share->shouldCapture || (whole && !kick.empty())) {
      kick.push_back(f);
    }
  }
};

TEST_F(ReplayTest, BallKeeperAndCameraMoveAsTheyDidFrameByFrameWithTheKeepersLogicOff) {
  open(12);
  auto* watch = tc::GameObject::create("Watcher")->addComponent<Watcher>();
  kickToVerdict({560, 450}, 2, -22);
  startReplay();
  ASSERT_TRUE(until([&] { return !keeper->shouldReplay; }, 8));
  ASSERT_GE(watch->kick.size(), 30u);
  ASSERT_GE(keeper->frameCount(), int(watch->kick.size()));
  for (size_t i = 0; i < watch->kick.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // The ball's node sits in its turned frame: its world position reads back to a few ulps.
    EXPECT_LT(glm::length(watch->replayed[i].ball - watch->kick[i].ball), 1e-5f);
    EXPECT_EQ(watch->replayed[i].keeper, watch->kick[i].keeper);
    // The camera flies and frames the goal as it did.
    EXPECT_LT(glm::length(watch->replayed[i].camera - watch->kick[i].camera), 1e-3f);
    EXPECT_NEAR(watch->replayed[i].fieldOfView, watch->kick[i].fieldOfView, 1e-3f);
    EXPECT_TRUE(watch->kick[i].keeperLogic);
    EXPECT_FALSE(watch->replayed[i].keeperLogic);
  }
}

TEST_F(ReplayTest, AfterThePlaybackTheKeeperIsItselfAgainFromItsInitialState) {
  open(12);
  kickToVerdict({760, 470});
  startReplay();
  tc::Animator* animator = GoalKeeper::share->animator();
  EXPECT_TRUE(animator->runtime().playbackMode());
  ASSERT_TRUE(until([&] { return !keeper->shouldReplay; }, 8));
  EXPECT_FALSE(animator->runtime().playbackMode());
  EXPECT_TRUE(GoalKeeper::share->enabled());
  EXPECT_TRUE(GoalKeeperHorizontalFly::share->enabled());
  EXPECT_TRUE(GoalKeeperRootMotion::share->_shouldMove);
  // Off from the end of that frame to the end of the next, then on again in its initial state.
  EXPECT_FALSE(animator->enabled());
  frames(1);
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(animator->currentStateName(), animator->controller()->defaultStateName());
}

// Kicks of each kind, replayed: after the last recorded frame the physics
// flies the ball on as it flew in the kick, saves included; a goal crosses the
// line where the kick did, to well within a ball's radius.
struct FlightCase {
  const char* what;  // a test name
  glm::vec2 spot;
  glm::vec2 to;  // swipe end; none: the computer kicks
  bool slowMotion;
  int keeperLevel;
};

class ReplayedFlight : public ReplayTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(ReplayedFlight, EndsLikeTheKick) {
  const FlightCase& c = GetParam();
  open(c.keeperLevel);
  auto* watch = tc::GameObject::create("Watcher")->addComponent<Watcher>();
  watch->whole = true;
  SlowMotion::share->_slowMotionAfterCount = c.slowMotion ? 0 : 1000;
  placeBall(c.spot.x, c.spot.y);
  if (c.to == glm::vec2(0)) {
    ShootAI::shareAI->willBeShootByUser = false;
    ShootAI::shareAI->shoot();
  } else {
    swipe(ballOnScreen(), c.to, 0.1f);
  }
  ASSERT_TRUE(untilVerdict(8));
  EXPECT_EQ(shot->slowMotionAtKick(), c.slowMotion);
  // A second of the kick after the ball's recording ended, before the next turn.
  const size_t released = size_t(shot->frameCount()) - 1;
  ASSERT_TRUE(until([&] { return watch->kick.size() >= released + 60; }, 1.4));
  glm::vec2 kicked, replayed;
  const bool crossed = shot->kickCrossing(kicked);
  EXPECT_EQ(crossed, verdicts.back().isGoal);
  startReplay();
  ASSERT_TRUE(until([&] { return !replay->isReplaying(); }, 15));
  if (crossed) {
    ASSERT_TRUE(shot->replayCrossing(replayed));
    EXPECT_LT(glm::length(replayed - kicked), 0.01f) << kicked.x << ", " << kicked.y;
  }
  // Step for step, the ball where it was the same number of physics steps
  // after the release in the kick (frames hold different numbers of steps):
  // a goal on into the net and out of it; a save until the ball first comes
  // back off the keeper, whose side steps within a frame the playback does
  // not have (it shows the place of each frame), so a bounce off a moving
  // keeper is not the same to the millimetre.
  EXPECT_EQ(shot->replayCrossing(replayed), crossed);
  ASSERT_GE(watch->replayed.size(), released + 40);
  const uint64_t kickFrom = watch->kick[released].steps, replayFrom = watch->replayed[released].steps;
  float worst = 0;
  int compared = 0;
  size_t j = released;
  for (size_t i = released; i < released + 40; ++i) {
    const uint64_t after = watch->replayed[i].steps - replayFrom;
    while (j + 1 < watch->kick.size() && watch->kick[j].steps - kickFrom < after) ++j;
    if (watch->kick[j].steps - kickFrom != after) continue;
    if (!crossed && j > released && watch->kick[j].ball.z < watch->kick[j - 1].ball.z) break;
    worst = std::max(worst, glm::length(watch->replayed[i].ball - watch->kick[j].ball));
    ++compared;
  }
  EXPECT_GE(compared, 2);
  EXPECT_LT(worst, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Kicks, ReplayedFlight,
                         ::testing::Values(FlightCase{"StraightIntoTheTop", {0, -20}, {640, 460}, false, 0},
                                           FlightCase{"IntoTheUpperCorner", {0, -22}, {760, 470}, false, 0},
                                           FlightCase{"FromTheSideInSlowMotion", {8, -25}, {600, 455}, true, 0},
                                           FlightCase{"TheComputersKick", {-5, -24}, {0, 0}, false, 0},
                                           FlightCase{"StraightAtALevelTwelveKeeper", {0, -22}, {640, 440}, false, 12},
                                           FlightCase{"WideOfALevelTwelveKeeper", {0, -22}, {700, 450}, false, 12}),
                         [](const ::testing::TestParamInfo<FlightCase>& p) { return std::string(p.param.what); });

TEST_F(ReplayTest, TheReplayPlaysTheKickAndTheCrowdAgain) {
  open();
  kickToVerdict({640, 460});
  ASSERT_TRUE(verdicts.back().isGoal);
  frames(30);
  // A sound played again starts over from the beginning of its clip.
  tc::AudioSource* kick = sound(SOUND_NAME::Shoot);
  tc::AudioSource* crowd = sound(SOUND_NAME::Crowd_Goal);
  ASSERT_TRUE(kick && crowd);
  const float crowdBefore = crowd->time();
  ASSERT_GT(crowdBefore, 0.2f);
  startReplay();
  frames(1);
  EXPECT_TRUE(kick->isPlaying());
  EXPECT_LT(kick->time(), 0.05f);
  EXPECT_GT(crowd->time(), crowdBefore);  // the cheer waits for the ball to go in
  glm::vec2 crossed;
  ASSERT_TRUE(until([&] { return crowd->time() < crowdBefore; }, 4));
  EXPECT_TRUE(shot->replayCrossing(crossed));
}

TEST_F(ReplayTest, TheBallCannotBeKickedDuringTheReplayAndTheWaitingTurnComesBack) {
  open();
  kickToVerdict({640, 460});
  newTurns = 0;
  ASSERT_TRUE(until([&] { return newTurns > 0; }, 3));  // the practice loop's next spot
  const glm::vec3 waiting = shoot->transform().position();
  replay->Replay();
  EXPECT_NEAR(shoot->transform().position().z, -20, 1e-3f);  // back on the kick's spot
  int kicksDuring = 0;
  struct Count {
    int* n;
    void on() { ++*n; }
  } count{&kicksDuring};
  Shoot::EventShoot.add(&count, &Count::on);
  swipe(ballOnScreen(), {640, 460}, 0.1f);
  newTurns = 0;
  ASSERT_TRUE(until([&] { return !replay->isReplaying(); }, 12));
  Shoot::EventShoot.remove(&count, &Count::on);
  EXPECT_EQ(kicksDuring, 0);
  EXPECT_EQ(newTurns, 1);
  EXPECT_NEAR(glm::length(shoot->transform().position() - waiting), 0, 1e-3f);
  EXPECT_TRUE(shoot->_isShooting);
  EXPECT_TRUE(GoalKeeper::share->enabled());
}

TEST_F(ReplayTest, ANewTurnOrTheStopButtonEndsTheReplay) {
  for (bool stopButton : {false, true}) {
    SCOPED_TRACE(stopButton ? "stop" : "new turn");
    open();
    kickToVerdict({640, 460});
    startReplay();
    frames(10);
    if (stopButton)
      replay->StopReplay();
    else
      DemoShoot::share->OnClick_NewTurnRandomPosition();
    EXPECT_FALSE(replay->isReplaying());
    EXPECT_FALSE(shot->shouldReplay);
    EXPECT_FALSE(keeper->shouldReplay);
    EXPECT_FALSE(ReplaySound::share->playing());
    EXPECT_TRUE(GoalKeeper::share->enabled());
    EXPECT_TRUE(shoot->_isShooting);  // a live turn
    tc::Engine::get().reset();
  }
}

TEST_F(ReplayTest, WithoutAKeeperTheBallAloneIsReplayed) {
  PracticeDef o;
  o.withKeeper = false;
  load("Practice", o);
  shoot = Shoot::share.get();
  shot = ShootRecord::share.get();
  replay = RecordDebug::share.get();
  ASSERT_FALSE(GoalKeeper::share);
  placeBall(0, -20);
  swipe(ballOnScreen(), {640, 460}, 0.1f);
  ASSERT_TRUE(untilVerdict(3));
  glm::vec2 kicked, replayed;
  ASSERT_TRUE(until([&] { return shot->kickCrossing(kicked); }, 1));
  replay->Replay();
  ASSERT_TRUE(until([&] { return !replay->isReplaying(); }, 8));
  ASSERT_TRUE(shot->replayCrossing(replayed));
  EXPECT_LT(glm::length(replayed - kicked), 0.01f);
}

TEST_F(ReplayTest, AKickWaitingForItsVerdictIsNotReplayed) {
  open();
  placeBall(0, -20);
  swipe(ballOnScreen(), {640, 460}, 0.1f);
  ASSERT_TRUE(until([&] { return !shot->shouldCapture; }, 3));
  ASSERT_TRUE(verdicts.empty());  // near the goal, not judged yet
  EXPECT_FALSE(RecordDebug::canReplay());
  replay->Replay();
  EXPECT_FALSE(replay->isReplaying());
  ASSERT_TRUE(untilVerdict(3));  // the kick keeps its verdict
  EXPECT_TRUE(RecordDebug::canReplay());
}

// The panel's Replay button, tapped as a player would.
TEST_F(ReplayTest, TheReplayButtonWaitsForAJudgedKickAndPutsUpTheReplayMark) {
  PracticeDef o;
  o.tuning = true;
  load("Practice", o);
  shoot = Shoot::share.get();
  shot = ShootRecord::share.get();
  replay = RecordDebug::share.get();
  tc::ui::Button* button = nullptr;
  for (tc::GameObject* go : tc::Engine::get().objects())
    if (auto* b = go->getComponent<tc::ui::Button>();
        b && tc::ui::buttonLabel(*b) && tc::ui::buttonLabel(*b)->text == "Replay")
      button = b;
  ASSERT_TRUE(button);
  auto mark = [] { return tc::GameObject::find("Replay Mark") != nullptr; };
  frames(1);
  EXPECT_FALSE(button->interactable());  // nothing kicked yet
  EXPECT_FALSE(mark());
  placeBall(0, -20);
  swipe(ballOnScreen(), {640, 460}, 0.1f);
  ASSERT_TRUE(untilVerdict(4));  // the level-6 keeper may touch it on its way in
  frames(1);
  ASSERT_TRUE(button->interactable());
  const glm::vec2 at = button->getComponent<tc::ui::RectTransform>()->screenRect().center();
  tc::Input::press(at);
  frames(1);
  tc::Input::release(at);
  frames(1);
  EXPECT_TRUE(replay->isReplaying());
  EXPECT_TRUE(mark());
  ASSERT_TRUE(until([&] { return !replay->isReplaying(); }, 12));
  frames(1);
  EXPECT_FALSE(mark());
}

TEST_F(ReplayTest, TheComputerDoesNotKickIntoAReplay) {
  PracticeDef o;
  o.aiKicks = true;
  load("Practice", o);
  shot = ShootRecord::share.get();
  replay = RecordDebug::share.get();
  keeper = GoalKeeperRecord::share.get();
  int kicks = 0;
  struct Count {
    int* n;
    void on() { ++*n; }
  } count{&kicks};
  Shoot::EventShoot.add(&count, &Count::on);
  ASSERT_TRUE(until([&] { return kicks == 1; }, 4));
  ASSERT_TRUE(untilVerdict(8));
  ASSERT_TRUE(until([&] { return !shot->shouldCapture; }, 2));
  replay->Replay();
  ASSERT_TRUE(until([&] { return !replay->isReplaying(); }, 12));
  EXPECT_EQ(kicks, 1);
  ASSERT_TRUE(until([&] { return kicks == 2; }, 4));  // and kicks again once it is over
  Shoot::EventShoot.remove(&count, &Count::on);
}

}  // namespace
}  // namespace scenes::test
