// The player's view of a turn from its first picture: in goal, and facing a wall.
#include <cmath>
#include <string>

#include "game/camera/CameraManager.h"
#include "game/keeper/GoalKeeper.h"
#include "game/kick/DemoShoot.h"
#include "game/tuning/GKHorizontalFlyDebug.h"
#include "game/wall/Wall.h"
#include "game/wall/WallKeeperReveal.h"
#include "platform/physics/Physics.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

// What the first frame draws: the camera and the wall as they stand at its render step.
struct FirstPicture : tc::System {
  bool drawn = false;
  std::string camera;
  int wallPlayers = 0;
  void render() override {
    if (drawn) return;
    drawn = true;
    if (const tc::Camera* cam = tc::Camera::main()) camera = cam->gameObject().name();
    if (Wall::share)
      for (const auto& body : Wall::share->_bodies)
        if (body && body->activeInHierarchy()) ++wallPlayers;
  }
};

class KeeperViewTest : public SceneTest {
 protected:
  // Builds and starts the scene, then runs just its first frame.
  void loadFirstFrame(const PracticeDef& def) {
    registerAll(def);
    tc::Engine::get().loadSceneNow("Practice");
    tc::Engine::get().addSystem(&first);
    frames(1);
    tc::Engine::get().removeSystem(&first);
  }
  FirstPicture first;
  float keeperX() const { return GoalKeeper::share->transform().position().x; }
};

TEST_F(KeeperViewTest, InGoalTheFirstPictureIsTheBackView) {
  PracticeDef def;
  def.playerKeeps = true;
  loadFirstFrame(def);
  ASSERT_TRUE(first.drawn);
  EXPECT_EQ(first.camera, "Back Camera");
}

TEST_F(KeeperViewTest, AWallTurnShowsItsWallFromTheFirstPicture) {
  PracticeDef def;
  def.wall = true;
  loadFirstFrame(def);
  ASSERT_TRUE(first.drawn);
  EXPECT_GE(first.wallPlayers, 2);
}

// From behind the goal the kicker's ball shows over the keeper, from every spot.
TEST_F(KeeperViewTest, InGoalTheKickersBallIsNotHiddenByTheKeeper) {
  PracticeDef def;
  def.playerKeeps = true;
  load("Practice", def);
  const tc::Camera* cam = tc::Camera::main();
  ASSERT_EQ(cam->gameObject().name(), "Back Camera");
  for (int turn = 0; turn < 12; ++turn) {
    DemoShoot::share->Reset(true);
    frames(3);  // the keeper settles and its colliders follow its bones
    const glm::vec3 eye = cam->transform().position();
    const glm::vec3 ball = Shoot::share->transform().position();
    for (const tc::RaycastHit& hit : tc::Physics::raycastAll(eye, ball - eye, glm::distance(eye, ball)))
      EXPECT_NE(hit.gameObject->tag(), "Player")
          << "the keeper's " << hit.gameObject->name() << " hides a ball at " << ball.x << ", " << ball.z;
  }
}

TEST_F(KeeperViewTest, TheStepButtonsStepWhileHeldAsFastAsAHeldFinger) {
  PracticeDef def;
  def.playerKeeps = true;
  load("Practice", def);
  ASSERT_NE(GKHorizontalFlyDebug::share, nullptr);
  auto* button = GKHorizontalFlyDebug::share->_buttonGKLeft.get();
  ASSERT_NE(button, nullptr);
  frames(1);  // lay the interface out
  ASSERT_TRUE(button->gameObject().activeInHierarchy());

  // A finger held on the screen's left half, away from any button.
  const float x0 = keeperX();
  tc::Input::press({200, 360});
  frames(30);
  tc::Input::release({200, 360});
  frames(1);
  const float byFinger = keeperX() - x0;
  ASSERT_GT(std::abs(byFinger), 0.05f);

  // The same time on the left step button: the same way, as far, and already while held.
  const float x1 = keeperX();
  const glm::vec2 at = button->getComponent<tc::ui::RectTransform>()->screenRect().center();
  tc::Input::press(at);
  frames(30);
  const float whileHeld = keeperX() - x1;
  tc::Input::release(at);
  frames(1);
  EXPECT_NEAR(whileHeld, byFinger, std::abs(byFinger) * 0.15f);
}

// From the kicker's side the players in front of the keeper turn see-through, lighter
// than the back view's; the rest of the wall stays solid, and the back view keeps its own.
TEST_F(KeeperViewTest, WallPlayersInFrontOfTheKeeperShowItThrough) {
  PracticeDef def;
  def.wall = true;
  load("Practice", def);
  auto* reveal = Wall::share->gameObject().getComponent<WallKeeperReveal>();
  ASSERT_NE(reveal, nullptr);
  int revealed = 0, solid = 0;
  for (int turn = 0; turn < 6; ++turn) {
    DemoShoot::share->Reset(true);
    frames(2);
    for (const auto& player : Wall::share->_bodies) {
      if (!player->activeInHierarchy()) continue;
      const float alpha = player->getComponent<tc::MeshRenderer>()->materials()[2]->color.a;
      if (reveal->revealing(*player)) {
        ++revealed;
        EXPECT_FLOAT_EQ(alpha, reveal->_alpha);
      } else {
        ++solid;
        EXPECT_FLOAT_EQ(alpha, 1.0f);
      }
    }
  }
  EXPECT_GT(revealed, 0);
  EXPECT_GT(solid, 0);
  EXPECT_GT(reveal->_alpha, 0.4f);  // lighter than the back view's see-through

  SwitchCamera::share->setIsFront(false);
  frames(1);
  for (const auto& player : Wall::share->_bodies) {
    if (!player->activeInHierarchy()) continue;
    EXPECT_FLOAT_EQ(player->getComponent<tc::MeshRenderer>()->materials()[2]->color.a, 0.4f);
  }
}

}  // namespace
}  // namespace scenes::test
