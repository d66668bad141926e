/*
 * Checks where the match cameras stand, how they fly and which of them is on. The goal is at the
 * origin and the ball at negative z, so positions follow from the line between them. A reset reads
 * the ball, places both cameras, sets their field of view and then raises its event; a kick event
 * starts a flight of the main camera, which the next reset cancels. Cameras, ball and wall are
 * built as a scene, and the tween system is registered with the engine so that flights advance
 * with the frames.
 */
#include "game/camera/CameraManager.h"

#include <cmath>

#include "game/kick/Shoot.h"
#include "game/wall/Wall.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Radians in one degree: multiply to get radians, divide to get degrees back.
constexpr float kDeg = 0.017453292f;

// The match cameras around a ball that stays where it is put: a kick controller
// without a ball body places nothing, so the ball object is moved by hand.
// Besides the two match cameras, `_camerasMain` lists an orthographic camera.
class CameraTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    // The tween system is shared by the whole process, so flights left from an earlier test are
    // dropped before it joins the engine.
    tc::TweenSystem::instance().clear();
    tc::Engine::get().addSystem(&tc::TweenSystem::instance());
    tc::Input::setScreenSize(1280, 720);
    // The scene builder fills the fixture's pointers, so they are valid only after the scene has
    // been loaded.
    tc::Engine::get().registerScene("Cameras", [this] {
      ball = tc::GameObject::create("Ball");
      ball->transform().setPosition({0, 0.16f, -20});
      ball->addComponent<Shoot>();
      main = tc::GameObject::create("Main Camera");
      mainCam = main->addComponent<tc::Camera>();
      follower = main->addComponent<tc::LookAtFollower>();
      back = tc::GameObject::create("Back Camera");
      backCam = back->addComponent<tc::Camera>();
      back->setActive(false);
      auto* ui = tc::GameObject::create("UI Camera");
      uiCam = ui->addComponent<tc::Camera>();
      // An orthographic camera with a field of view of 60, a value no test assigns to the match
      // cameras, so an unwanted write to it shows.
      uiCam->orthographic = true;
      uiCam->fieldOfView = 60;
      auto* go = tc::GameObject::create("CameraManager");
      cameras = go->addComponent<CameraManager>();
      cameras->_cameraMain = main;
      cameras->_cameraBack = back;
      cameras->_camerasMain = {mainCam, backCam, uiCam};
      switcher = go->addComponent<SwitchCamera>();
      switcher->_cameraFront = main;
      switcher->_cameraBack = back;
      // A one-player wall whose materials show the see-through switch.
      auto* w = tc::GameObject::create("Wall");
      auto* player = tc::GameObject::create("Player", w);
      wallRenderer = player->addComponent<tc::MeshRenderer>();
      wallRenderer->mesh = tc::Mesh::box();
      // The first two materials start out transparent and the third opaque, so only the third has
      // to change shader when the wall turns see-through.
      wallRenderer->setSharedMaterials({tc::Material::create("Transparent/Diffuse"),
                                        tc::Material::create("Transparent/Diffuse"), tc::Material::create("Diffuse")});
      auto* wall = w->addComponent<Wall>();
      wall->_bodiesEditor = {player};
      wall->_renderers = {wallRenderer};
    });
    tc::Engine::get().loadSceneNow("Cameras");
    // One frame lets the components start before a test raises events or resets the cameras.
    frames(1);
  }
  void TearDown() override {
    GameTest::TearDown();
    // Undoes the registration made in the set-up, so the next test does not add the shared system
    // a second time.
    tc::Engine::get().removeSystem(&tc::TweenSystem::instance());
    tc::TweenSystem::instance().clear();
  }

  // The ball must move first, because the reset computes both camera positions from where it is at
  // that moment.
  void placeBall(glm::vec3 p) {
    ball->transform().setPosition(p);
    cameras->reset();
  }
  glm::vec3 mainAt() const { return main->transform().position(); }
  // Compares each axis by itself, so the tolerance limits the error per component and not the
  // distance.
  static void expectNear(glm::vec3 a, glm::vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
  }

  tc::GameObject* ball = nullptr;
  tc::GameObject* main = nullptr;
  tc::GameObject* back = nullptr;
  tc::Camera* mainCam = nullptr;
  tc::Camera* backCam = nullptr;
  tc::Camera* uiCam = nullptr;
  tc::LookAtFollower* follower = nullptr;
  CameraManager* cameras = nullptr;
  SwitchCamera* switcher = nullptr;
  tc::MeshRenderer* wallRenderer = nullptr;
};

TEST_F(CameraTest, StraightOnTheMainCameraStandsFiveBehindAndTheBackOneTenBeyondTheGoal) {
  placeBall({0, 0.16f, -20});
  // The ball is at z = -20 and the goal at 0, so five units behind the ball is z = -25; the height
  // is fixed at 1.7.
  expectNear(mainAt(), {0, 1.7f, -25}, 1e-4f, "main position");
  // Facing +z, pitched 6 degrees down, no roll.
  expectNear(main->transform().forward(), {0, -std::sin(6 * kDeg), std::cos(6 * kDeg)}, 1e-4f, "main forward");
  expectNear(main->transform().right(), {1, 0, 0}, 1e-4f, "main right");
  expectNear(back->transform().position(), {0, 1, 10}, 1e-4f, "back position");
  // From (0, 1, 10) to the ball at (0, 0.16, -20) the direction is (0, -0.84, -30) before
  // normalizing.
  expectNear(back->transform().forward(), glm::normalize(glm::vec3(0, 0.16f - 1, -30)), 1e-4f, "back forward");
}

TEST_F(CameraTest, FromAnySpotBothCamerasStandOnTheLineFromTheGoalThroughTheBall) {
  const glm::vec3 spots[] = {{-10, 0.16f, -25}, {12, 0.16f, -18}, {-4, 0.16f, -29}, {15, 0.16f, -16.5f}};
  for (const glm::vec3 p : spots) {
    placeBall(p);
    // A flat vector whose second component holds z. For the ball at (-10, -25) it is about (0.371,
    // 0.928), which puts the main camera near x = -11.86, z = -29.64 and the back one near x =
    // 3.71, z = 9.28.
    const glm::vec2 toGoal = glm::normalize(glm::vec2(-p.x, -p.z));
    const glm::vec3 cam = mainAt();
    expectNear(cam, {p.x - 5 * toGoal.x, 1.7f, p.z - 5 * toGoal.y}, 1e-3f, "main behind the ball");
    const glm::vec3 f = main->transform().forward();
    // The y of a unit forward vector is minus the sine of the downward pitch, so the arcsine
    // recovers the 6 degrees.
    EXPECT_NEAR(std::asin(-f.y) / kDeg, 6, 1e-2f);
    const glm::vec2 flat = glm::normalize(glm::vec2(f.x, f.z));
    // A dot product of 1 between two unit vectors means the camera's heading is exactly the line
    // to the goal.
    EXPECT_NEAR(glm::dot(flat, toGoal), 1, 1e-5f);
    expectNear(back->transform().position(), {10 * toGoal.x, 1, 10 * toGoal.y}, 1e-3f, "back beyond the goal");
    expectNear(back->transform().forward(), glm::normalize(p - back->transform().position()), 1e-4f, "back at ball");
  }
}

TEST_F(CameraTest, TheKickFliesTheMainCameraOnceWithTheFollowerOnTheBall) {
  placeBall({-8, 0.16f, -24});
  // The flight ends at height 5 above the point at 0.8 of the ball's x and z, here (-6.4, 5,
  // -19.2).
  const glm::vec3 end(-8 * 0.8f, 5, -24 * 0.8f);
  Shoot::EventShoot.raise();
  EXPECT_EQ(follower->target.get(), ball);
  seconds(1);
  const glm::vec3 midway = mainAt();
  EXPECT_GT(midway.y, 1.7f);
  EXPECT_LT(midway.y, 5);
  // A second kick event before the next reset changes nothing: same flight, same end.
  ball->transform().setPosition({3, 2, -10});
  Shoot::EventShoot.raise();
  // With the first second this makes 3.05 s, just past the three-second flight. A flight restarted
  // from the moved ball would still be under way and heading for (2.4, 5, -8).
  seconds(2.05);
  expectNear(mainAt(), end, 1e-3f, "flight end");
  seconds(1);
  expectNear(mainAt(), end, 1e-3f, "stays where it stopped");
}

TEST_F(CameraTest, AFlightIsLinearOverThreeSeconds) {
  placeBall({0, 0.16f, -20});
  const glm::vec3 start = mainAt(), end(0, 5, -16);
  Shoot::EventShoot.raise();
  seconds(1.5);
  // The midpoint is (0, 3.35, -20.5). The camera covers 9 units of z in 3 s, or 0.05 per frame at
  // 60 frames a second, so the tolerance is one frame of travel.
  expectNear(mainAt(), (start + end) * 0.5f, 0.05f, "halfway at half time");
}

TEST_F(CameraTest, AResetDuringAFlightStopsItAndPlacesTheCameraBehindTheNewBall) {
  placeBall({0, 0.16f, -20});
  Shoot::EventShoot.raise();
  seconds(1);
  ball->transform().setPosition({6, 0.16f, -22});
  cameras->reset();
  const glm::vec3 placed = mainAt();
  // The ball is at (6, -22), so the direction to the goal is (-6, 22) normalized, and the camera
  // lands near x = 7.32, z = -26.82.
  const glm::vec2 toGoal = glm::normalize(glm::vec2(-6, 22));
  expectNear(placed, {6 - 5 * toGoal.x, 1.7f, -22 - 5 * toGoal.y}, 1e-3f, "re-placed at once");
  EXPECT_FALSE(follower->target);
  EXPECT_FALSE(cameras->_tweenCamera.isAlive());
  // 3.5 s after the kick the old flight would have finished, so a tween that survived the reset
  // would have moved the camera by now.
  seconds(2.5);
  expectNear(mainAt(), placed, 1e-5f, "the old flight is gone");
  // The next kick flies again.
  Shoot::EventShoot.raise();
  seconds(0.5);
  // A linear climb from 1.7 to 5 in three seconds reaches about 2.25 after half a second.
  EXPECT_GT(mainAt().y, 1.8f);
}

TEST_F(CameraTest, ResetRaisesItsEventAfterPlacing) {
  int raised = 0;
  glm::vec3 seen(0);
  // Its address serves as the listener's key for removal.
  static const char tag = 0;
  CameraManager::EventReset.add(&tag, [&] {
    ++raised;
    seen = mainAt();
  });
  placeBall({0, 0.16f, -30});
  // The listener refers to local variables, so it must be removed before they go out of scope.
  CameraManager::EventReset.remove(&tag);
  EXPECT_EQ(raised, 1);
  expectNear(seen, {0, 1.7f, -35}, 1e-4f, "placed before the event");
}

TEST_F(CameraTest, PortraitAndLandscapeFieldsOfViewAndOrthographicCamerasLeftAlone) {
  const struct {
    int width, height;
    int portraitFov, landscapeFov;
    float expected;
    bool portrait;
  } cases[] = {
      {720, 1280, 40, 40, 40, true},  {1280, 720, 40, 40, 40, false}, {720, 1280, 35, 50, 35, true},
      {1280, 720, 35, 50, 50, false}, {800, 800, 35, 50, 50, false},  // square is not portrait
  };
  // Portrait needs a height greater than the width. The pairs of 35 and 50 show which of the two
  // values was taken, which the equal pairs of 40 cannot.
  for (const auto& c : cases) {
    tc::Input::setScreenSize(c.width, c.height);
    cameras->_FOVportrait = c.portraitFov;
    cameras->_FOVlandscape = c.landscapeFov;
    cameras->reset();
    EXPECT_FLOAT_EQ(mainCam->fieldOfView, c.expected) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(backCam->fieldOfView, c.expected);
    EXPECT_FLOAT_EQ(cameras->_currentFOV, c.expected);
    EXPECT_EQ(cameras->isPortrait, c.portrait);
    EXPECT_FLOAT_EQ(uiCam->fieldOfView, 60);
  }
}

TEST_F(CameraTest, TheKickRecordsThePortraitFieldOfViewWithoutChangingACamera) {
  cameras->_FOVportrait = 33;
  cameras->reset();  // landscape: 40
  Shoot::EventShoot.raise();
  // The kick stores the portrait value even though the screen is landscape, while the camera keeps
  // the 40 set by the reset.
  EXPECT_FLOAT_EQ(cameras->_currentFOV, 33);
  EXPECT_FLOAT_EQ(mainCam->fieldOfView, 40);
}

TEST_F(CameraTest, TheBackViewShowsOnlyTheBackCameraAndMakesTheWallSeeThrough) {
  const struct {
    bool front;
    const char* kitShader;
    float alpha;
  } cases[] = {{false, "Transparent/Diffuse", 0.4f}, {true, "Diffuse", 1.0f}, {false, "Transparent/Diffuse", 0.4f}};
  // The back view comes twice, so the change has to work again after the wall has been restored,
  // not just from the initial materials.
  for (const auto& c : cases) {
    switcher->setIsFront(c.front);
    EXPECT_EQ(switcher->IsFront(), c.front);
    EXPECT_EQ(main->activeSelf(), c.front);
    EXPECT_EQ(back->activeSelf(), !c.front);
    EXPECT_EQ(tc::Camera::allCameras().size(), 2u);  // one match camera and the orthographic one
    const auto& m = wallRenderer->sharedMaterials();
    EXPECT_EQ(m[2]->shader(), c.kitShader);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m[size_t(i)]->color.a, c.alpha);
  }
  // The two handlers read their argument in opposite senses: true from the goalkeeper toggle
  // selects the back view, true from the front camera toggle the front one.
  switcher->OnToggle_BeGoalKeeper(true);
  EXPECT_FALSE(switcher->IsFront());
  switcher->onValueChange_FrontCamera(true);
  EXPECT_TRUE(switcher->IsFront());
}

TEST_F(CameraTest, TurnOnShowsTheMainCameraAndTurnOffHidesBoth) {
  // The back camera is switched on first, so turning on has something to hide.
  back->setActive(true);
  cameras->turnOn();
  EXPECT_TRUE(main->activeSelf());
  EXPECT_FALSE(back->activeSelf());
  cameras->turnOff();
  EXPECT_FALSE(main->activeSelf());
  EXPECT_FALSE(back->activeSelf());
}

TEST_F(CameraTest, TheIntroFlightRaisesBothEventsWithOrWithoutACallback) {
  auto* target = tc::GameObject::create("IntroEnd");
  target->transform().setPosition({0, 1.7f, -25});
  std::vector<std::string> order;
  static const char tag = 0;
  CameraManager::EventBeginIntroMovement.add(&tag, [&] { order.push_back("begin"); });
  CameraManager::EventEndIntroMovement.add(&tag, [&] { order.push_back("end"); });
  // A null callback is allowed; both events must still be raised.
  cameras->introMovement(nullptr, target);
  expectNear(mainAt(), {0, 1.5f, -60}, 1e-4f, "starts far behind");
  seconds(6.1);
  expectNear(mainAt(), {0, 1.7f, -25}, 1e-3f, "ends at the target");
  cameras->introMovement([&] { order.push_back("callback"); }, target);
  seconds(6.1);
  CameraManager::EventBeginIntroMovement.remove(&tag);
  CameraManager::EventEndIntroMovement.remove(&tag);
  // The first flight adds only begin and end. In the second the callback runs when the flight
  // finishes, before the end event.
  EXPECT_EQ(order, (std::vector<std::string>{"begin", "end", "begin", "callback", "end"}));
}

}  // namespace
}  // namespace game::test
