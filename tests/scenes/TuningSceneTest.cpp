// The Practice scene's tuning panel driven through the pointer, as a player would.
#include "tests/scenes/SceneFixture.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/kick/DemoShoot.h"
#include "game/kick/ShootAI.h"
#include "game/tuning/GKHorizontalFlyDebug.h"
#include "game/tuning/NumberFormat.h"
#include "platform/store/Store.h"
#include "platform/ui/Ui.h"

namespace scenes::test {
namespace {

using tc::ui::Button;
using tc::ui::Slider;
using tc::ui::Text;

class TuningSceneTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    tc::ui::UiSystem::instance().forgetPress();
    Shoot::EventShoot.add(this, &TuningSceneTest::onShoot);
  }
  void TearDown() override {
    Shoot::EventShoot.remove(this, &TuningSceneTest::onShoot);
    SceneTest::TearDown();
    tc::ui::UiSystem::instance().forgetPress();
  }
  void open(bool tuning = true) {
    PracticeDef o;
    o.tuning = tuning;
    load("Practice", o);
  }
  template <class T>
  static T* find(const std::string& name) {
    tc::GameObject* go = tc::GameObject::find(name);
    return go ? go->getComponent<T>() : nullptr;
  }
  static tc::ui::Rect rectOf(const tc::Component* c) { return c->getComponent<tc::ui::RectTransform>()->screenRect(); }
  // Drags a slider's knob from where it is to a fraction of its travel.
  void drag(Slider* s, float to) {
    const tc::ui::Rect area = s->handleRect->parentRect()->screenRect();
    const glm::vec2 from = s->handleRect->screenRect().center();
    const glm::vec2 end{area.min.x + area.width() * to, from.y};
    tc::Input::press(from);
    frames(1);
    for (int i = 1; i <= 6; ++i) {
      tc::Input::move(from + (end - from) * (float(i) / 6));
      frames(1);
    }
    tc::Input::release(end);
    frames(1);
  }
  void tap(const tc::Component* c) {
    frames(1);  // lays out what the last click showed
    const glm::vec2 p = rectOf(c).center();
    tc::Input::press(p);
    frames(1);
    tc::Input::release(p);
    frames(1);
  }
  void onShoot() { ++kicks; }
  int kicks = 0;
};

TEST_F(TuningSceneTest, DraggedSlidersAndSameSpotSetTheKick) {
  open();
  Slider* speed = find<Slider>("Kick speed Slider");
  Slider* depth = find<Slider>("Ball depth Slider");
  Slider* side = find<Slider>("Ball side Slider");
  ASSERT_TRUE(speed && depth && side);
  Shoot* shoot = Shoot::share.get();
  // The panel shows the first placement's speed although it started after it.
  EXPECT_NEAR(speed->value(), (shoot->_zVelocity - shoot->_speedMin) / (shoot->_speedMax - shoot->_speedMin), 1e-5f);

  drag(speed, 0.75f);
  EXPECT_NEAR(speed->value(), 0.75f, 0.01f);
  EXPECT_NEAR(shoot->_zVelocity, 18 + 12 * speed->value(), 1e-4f);
  EXPECT_EQ(speed->transform().parent()->find("Head")->find("Value")->gameObject().getComponent<Text>()->text,
            formatMetres(shoot->_zVelocity));
  EXPECT_EQ(kicks, 0);  // the drag belonged to the panel, not to the kick
  EXPECT_FALSE(shoot->_isShoot);

  drag(depth, 1);
  drag(side, 0);
  EXPECT_FLOAT_EQ(shoot->BallPositionZ(), -30);
  EXPECT_FLOAT_EQ(shoot->BallPositionX(), -15);
  const glm::vec3 before = shoot->transform().position();
  EXPECT_NE(before.z, -30);  // the spot sliders only store the spot

  tap(find<Button>("Same spot"));
  frames(1);
  const glm::vec3 at = shoot->transform().position();
  EXPECT_NEAR(at.x, -15, 1e-3f);
  EXPECT_NEAR(at.z, -30, 1e-3f);
  // The new placement's speed (farther than the speed range's end) is on the slider.
  EXPECT_FLOAT_EQ(shoot->_zVelocity, 30);
  EXPECT_FLOAT_EQ(speed->value(), 1);
  EXPECT_EQ(kicks, 0);

  tap(find<Button>("New turn"));
  EXPECT_NE(shoot->transform().position(), at);
}

// Opening the panel shows the stored spot and keeps it: "Same spot" on the
// first turn places the ball where it already stands.
TEST_F(TuningSceneTest, SameSpotOnTheFirstTurnKeepsTheFirstSpot) {
  open();
  Shoot* shoot = Shoot::share.get();
  const glm::vec3 first = shoot->transform().position();
  EXPECT_FLOAT_EQ(shoot->BallPositionX(), first.x);
  EXPECT_FLOAT_EQ(shoot->BallPositionZ(), first.z);
  EXPECT_EQ(find<Slider>("Ball depth Slider")
                ->transform()
                .parent()
                ->find("Head")
                ->find("Value")
                ->gameObject()
                .getComponent<Text>()
                ->text,
            formatMetres(-first.z));
  tap(find<Button>("Same spot"));
  frames(1);
  EXPECT_NEAR(glm::distance(shoot->transform().position(), first), 0, 1e-3f);
  EXPECT_EQ(kicks, 0);
}

TEST_F(TuningSceneTest, APlayerGetsThePracticeBarButNoTuningPanel) {
  open(false);
  EXPECT_EQ(tc::GameObject::find("Open Tuning"), nullptr);
  EXPECT_EQ(tc::GameObject::find("Tuning Panel"), nullptr);
  for (const char* name : {"New turn", "Same spot", "Replay"}) EXPECT_NE(find<Button>(name), nullptr) << name;
}

TEST_F(TuningSceneTest, ForADeveloperTheCornerButtonOpensAndClosesThePanel) {
  const auto dir = std::filesystem::temp_directory_path() / ("tc-tuning-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  tc::Settings store(dir.string());
  tc::Settings::setCurrent(&store);
  store.setInt("DeveloperTools", 1);
  open(false);
  EXPECT_EQ(tc::GameObject::find("Tuning Panel"), nullptr);
  Button* openButton = find<Button>("Open Tuning");
  ASSERT_TRUE(openButton);
  tap(openButton);
  ASSERT_NE(tc::GameObject::find("Tuning Panel"), nullptr);
  EXPECT_EQ(tc::GameObject::find("Open Tuning"), nullptr);
  tap(find<Button>("Close Tuning"));
  EXPECT_EQ(tc::GameObject::find("Tuning Panel"), nullptr);
  EXPECT_EQ(kicks, 0);
  tc::Engine::get().reset();
  tc::Settings::setCurrent(nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(TuningSceneTest, ComputerPageKicksInTheChosenDirection) {
  open();
  tap(find<Button>("Computer"));
  ASSERT_NE(tc::GameObject::find("Computer Page"), nullptr);
  EXPECT_EQ(tc::GameObject::find("Kick Page"), nullptr);
  auto* direction = find<tc::ui::Dropdown>("Shoot Direction");
  ASSERT_TRUE(direction);
  EXPECT_EQ(direction->captionText->text, "Both");
  tap(direction);
  ASSERT_TRUE(direction->isExpanded());
  frames(1);
  tap(direction->items()[0]);
  EXPECT_EQ(ShootAI::shareAI->_shootDirection, Direction::Left);
  EXPECT_EQ(direction->captionText->text, "Left");

  // With the panel's defaults (the player kicks, the computer keeps) the
  // computer's kick still flies: the ball leaves its spot toward the goal.
  ASSERT_TRUE(ShootAI::shareAI->willBeShootByUser);
  const glm::vec3 spot = Shoot::share->transform().position();
  tap(GKHorizontalFlyDebug::share->_buttonShoot.get());
  EXPECT_EQ(kicks, 1);
  frames(15);
  const glm::vec3 flying = Shoot::share->transform().position();
  EXPECT_GT(flying.z - spot.z, 1.0f) << "the announced kick never left the spot";
  ASSERT_TRUE(untilVerdict(4));
}

TEST_F(TuningSceneTest, KeeperSwitchShowsTheStepButtons) {
  open();
  tap(find<Button>("Keeper"));
  EXPECT_EQ(tc::GameObject::find("Keeper Left"), nullptr);
  auto* be = find<tc::ui::Toggle>("Be Keeper");
  ASSERT_TRUE(be);
  tap(be);
  EXPECT_TRUE(be->isOn());
  EXPECT_FALSE(GoalKeeperHorizontalFly::share->IsAIControl());
  ASSERT_NE(tc::GameObject::find("Keeper Left"), nullptr);
  ASSERT_NE(tc::GameObject::find("Keeper Right"), nullptr);
  EXPECT_FALSE(GKHorizontalFlyDebug::share->_buttonShoot->gameObject().activeSelf());
  tap(be);
  EXPECT_TRUE(GoalKeeperHorizontalFly::share->IsAIControl());
  EXPECT_EQ(tc::GameObject::find("Keeper Left"), nullptr);
}

TEST_F(TuningSceneTest, ASwipeOnTheGameStillKicksWithThePanelOpen) {
  open();
  Shoot::share->setBallPositionX(0);
  Shoot::share->setBallPositionZ(-20);
  DemoShoot::share->Reset(false);
  frames(1);
  swipe(ballOnScreen(), {640, 460}, 0.1f);
  EXPECT_EQ(kicks, 1);
  // The level-6 keeper gets a hand to it and the ball trickles in: just over 3 s.
  EXPECT_TRUE(untilVerdict(4));
}

}  // namespace
}  // namespace scenes::test
