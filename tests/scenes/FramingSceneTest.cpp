// What the player sees of a kick: the goal framed on every screen shape from the
// kick to the verdict, and a slow motion that is a highlight, not a freeze.
#include <algorithm>

#include "game/camera/CameraManager.h"
#include "game/kick/SlowMotion.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

using FramingTest = SceneTest;

// Inner corners of the goal mouth: posts at x = +-3.66, bar at 2.44.
const glm::vec3 kMouth[] = {{-3.66f, 0, 0}, {3.66f, 0, 0}, {-3.66f, 2.44f, 0}, {3.66f, 2.44f, 0}};

struct Screen {
  int width, height;
};

class GoalInView : public SceneTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(GoalInView, ThePostsStayOnScreenFromTheKickToTheVerdict) {
  const Screen screen = GetParam();
  tc::Input::setScreenSize(screen.width, screen.height);
  PracticeDef def;
  def.aiKicks = true;  // seeded computer kicks from the spots the player gets
  load("Practice", def);
  int kicks = 0;
  float narrowest = 1;  // the goal mouth's smallest share of the screen width at a verdict
  while (kicks < 6) {
    const size_t before = verdicts.size();
    bool flying = false;
    for (int i = 0; i < 60 * 8 && verdicts.size() == before; ++i) {
      frames(1);
      flying = flying || Shoot::share->_isShoot;
      if (!flying) continue;
      const tc::Camera* cam = tc::Camera::main();
      for (const glm::vec3& corner : kMouth) {
        const glm::vec3 p = cam->worldToScreenPoint(corner);
        ASSERT_GT(p.z, 0) << "kick " << kicks;
        EXPECT_GE(p.x, 0) << "kick " << kicks << " frame " << i;
        EXPECT_LE(p.x, float(screen.width)) << "kick " << kicks << " frame " << i;
        EXPECT_GE(p.y, 0) << "kick " << kicks << " frame " << i;
        EXPECT_LE(p.y, float(screen.height)) << "kick " << kicks << " frame " << i;
      }
    }
    ASSERT_GT(verdicts.size(), before) << "no verdict for kick " << kicks;
    const tc::Camera* cam = tc::Camera::main();
    const float left = cam->worldToScreenPoint(kMouth[0]).x, right = cam->worldToScreenPoint(kMouth[1]).x;
    narrowest = std::min(narrowest, (right - left) / float(screen.width));
    ++kicks;
  }
  // At the verdict the mouth is big enough to read the save.
  EXPECT_GE(narrowest, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, GoalInView,
                         ::testing::Values(Screen{1280, 720}, Screen{800, 360}, Screen{720, 1280}, Screen{412, 915}),
                         [](const auto& p) {
                           return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

TEST_F(FramingTest, ASlowMotionStartsBeforeTheBallArrivesAndLastsAboutTwoRealSeconds) {
  PracticeDef def;
  def.withKeeper = false;  // nothing in the way: the kick is a goal
  load("Practice", def);
  SlowMotion::share->_slowMotionAfterCount = 0;  // every kick
  const float fovBefore = tc::Camera::main()->fieldOfView;
  swipe(ballOnScreen(), {600, 460}, 0.1f);
  ASSERT_TRUE(Shoot::share->_isShoot);
  int slowFrames = 0;
  float ballAtStart = -1;  // metres from the goal line when the slow motion began
  bool sawNormalAfter = false;
  for (int i = 0; i < 60 * 6; ++i) {
    frames(1);
    const bool slow = tc::Time::timeScale() < 1;
    if (slow && slowFrames == 0) ballAtStart = -Shoot::share->transform().position().z;
    if (slow) ++slowFrames;
    if (!slow && slowFrames > 0) {
      sawNormalAfter = true;
      break;
    }
  }
  ASSERT_TRUE(sawNormalAfter);
  EXPECT_NEAR(slowFrames * kDt, 2.0f, 0.1f);                     // real seconds, frames run at real time here
  EXPECT_GT(ballAtStart, 5);                                     // still on its way
  EXPECT_LT(tc::Camera::main()->fieldOfView, fovBefore * 0.9f);  // the camera closed in
  ASSERT_EQ(verdicts.size(), 1u);                                // judged during the slow motion
  EXPECT_TRUE(verdicts[0].isGoal);
  // The next turn's reset opens the view again.
  frames(60 * 3);
  EXPECT_FLOAT_EQ(tc::Camera::main()->fieldOfView, fovBefore);
}

}  // namespace
}  // namespace scenes::test
