// The tuning panels: number texts, slider mappings, events reaching panels with
// and without their controls, and the contact sounds.
#include <gtest/gtest.h>

#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/ShootAI.h"
#include "game/sound/SoundManager.h"
#include "game/tuning/GKDebug.h"
#include "game/tuning/GKHorizontalFlyDebug.h"
#include "game/tuning/NumberFormat.h"
#include "game/tuning/ShootAIDebug.h"
#include "game/tuning/ShootDebug.h"
#include "platform/assets/Assets.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

using tc::ui::Slider;
using tc::ui::Text;

// Metres are padded to two digits before the point, with the sign in front of the padding. A half
// such as 2.125, which a float holds exactly, rounds away from zero on both sides, and a small
// negative that rounds to zero loses its sign. The plain format drops trailing zeros.
TEST(NumberFormatTest, Formats) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {formatMetres(24), "24.00m"},
      {formatMetres(5), "05.00m"},
      {formatMetres(-3), "-03.00m"},
      {formatMetres(123.456f), "123.46m"},
      {formatMetres(2.125f), "02.13m"},
      {formatMetres(-2.125f), "-02.13m"},
      {formatMetres(0), "00.00m"},
      {formatMetres(-0.001f), "00.00m"},
      {formatTwoDigits(16.5f), "16.50"},
      {formatFourDecimals(0), "0.0000"},
      {formatFourDecimals(1.23456f), "1.2346"},
      {formatFourDecimals(-0.5f), "-0.5000"},
      {formatFourDecimals(-0.00001f), "0.0000"},
      {formatFourDecimals(12.5f), "12.5000"},
      {formatPlain(3), "3"},
      {formatPlain(2.36f), "2.36"},
      {formatPlain(-4), "-4"},
      {formatPlain(0.5f), "0.5"},
      {formatPlain(0), "0"},
      {formatPlain(0.145f), "0.145"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

class TuningTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    tc::assets::setRoot(TC_BUILD_DIR "/assets");
  }
  static Slider* slider() { return tc::ui::createSlider("Slider", nullptr, tc::ui::Theme{}); }
  static Text* label() { return tc::ui::createText("Label", nullptr, "", 20, glm::vec4(1)); }
  // What the scene does: a slider's value changes reach the panel's handler.
  template <class T>
  static void bind(Slider* s, T* target, void (T::*method)(float)) {
    // The listener holds a reference to the panel and not a raw pointer, so a slider that outlives
    // its panel calls nothing.
    s->onValueChanged.addListener([r = tc::Ref<T>(target), method](float v) {
      if (T* t = r.get()) (t->*method)(v);
    });
  }
  // A kick controller with its values after creation.
  ShootAI* kicker() {
    auto* ai = tc::GameObject::create("Ball")->addComponent<ShootAI>();
    // One frame lets the controller start, so its ball spot and speeds are set before a panel
    // reads them.
    frames(1);
    return ai;
  }
};

TEST_F(TuningTest, ShootDebugSliderMappings) {
  ShootAI* shoot = kicker();
  auto* d = tc::GameObject::create("Tuning")->addComponent<ShootDebug>();
  d->_sliderVelocityZ = slider();
  d->_labelSpeedZ = label();
  d->_sliderBallZ = slider();
  d->_labelBallZ = label();
  d->_sliderBallX = slider();
  d->_labelBallX = label();
  d->_sliderBallControlLimit = slider();
  d->_labelBallControlLimit = label();
  bind(d->_sliderVelocityZ.get(), d, &ShootDebug::OnChange_SlideSpeedZ);
  bind(d->_sliderBallZ.get(), d, &ShootDebug::OnChange_SliderBallZ);
  bind(d->_sliderBallX.get(), d, &ShootDebug::OnChange_SliderBallX);
  bind(d->_sliderBallControlLimit.get(), d, &ShootDebug::OnChange_SliderBallControlLimit);
  // The spot is noted before the panel starts. Its sliders are already bound, so showing the
  // values could write a rounded spot back into the controller.
  const float z0 = shoot->_ballPostitionZ, x0 = shoot->_ballPostitionX;
  frames(1);
  // Its start shows the stored spot on both spot sliders and leaves the spot as it is.
  EXPECT_FLOAT_EQ(shoot->_ballPostitionZ, z0);
  EXPECT_FLOAT_EQ(shoot->_ballPostitionX, x0);
  // The depth slider covers 16.5 m to 30 m, so its value is the depth less 16.5, divided by 13.5.
  // The ball's z is negative, hence the change of sign. The side slider spreads -15 to 15 over the
  // same 0 to 1.
  EXPECT_NEAR(d->_sliderBallZ->value(), (-shoot->_ballPostitionZ - 16.5f) / 13.5f, 1e-5f);
  EXPECT_NEAR(d->_sliderBallX->value(), (shoot->_ballPostitionX + 15) / 30, 1e-5f);
  EXPECT_EQ(d->_labelBallZ->text, formatMetres(-shoot->_ballPostitionZ));
  EXPECT_EQ(d->_labelBallX->text, formatMetres(shoot->_ballPostitionX));

  // At 0.37 the depth is 16.5 + 13.5 * 0.37 = 21.495, which is cut to 21; 0.999 gives 29.99 and is
  // cut to 29. The near end keeps its half metre.
  struct DepthCase {
    float v, z;
    const char* text;
  } depths[] = {{0, -16.5f, "16.50m"}, {1, -30, "30.00m"}, {0.37f, -21, "21.00m"}, {0.999f, -29, "29.00m"}};
  for (const DepthCase& c : depths) {
    d->_sliderBallZ->setValue(c.v);
    EXPECT_EQ(shoot->_ballPostitionZ, c.z) << c.v;
    EXPECT_EQ(d->_labelBallZ->text, c.text);
  }
  for (float v = 0.01f; v < 1; v += 0.07f) {
    d->_sliderBallZ->setValue(v);
    EXPECT_EQ(shoot->_ballPostitionZ, std::round(shoot->_ballPostitionZ)) << v;  // whole between the ends
  }

  // At 0.77 the side is -15 + 30 * 0.77 = 8.1, cut to 8; at 0.2 it is -9.
  struct SideCase {
    float v, x;
    const char* text;
  } sides[] = {{0, -15, "-15.00m"}, {1, 15, "15.00m"}, {0.77f, 8, "08.00m"}, {0.2f, -9, "-09.00m"}};
  for (const SideCase& c : sides) {
    d->_sliderBallX->setValue(c.v);
    EXPECT_EQ(shoot->_ballPostitionX, c.x) << c.v;
    EXPECT_EQ(d->_labelBallX->text, c.text);
  }

  // The limit is ten times the slider, cut to a whole number: 0.999 gives 9.99 and so 9, and 0.05
  // gives 0.
  struct LimitCase {
    float v, limit;
    const char* text;
  } limits[] = {{0.999f, 9, "9"}, {1, 10, "10"}, {0.05f, 0, "0"}, {0.5f, 5, "5"}};
  for (const LimitCase& c : limits) {
    d->_sliderBallControlLimit->setValue(c.v);
    EXPECT_EQ(shoot->_ballControlLimit, c.limit) << c.v;
    EXPECT_EQ(d->_labelBallControlLimit->text, c.text);
  }

  // Speed runs from 18 to 30, so a quarter of the way is 18 + 12 * 0.25 = 21.
  d->_sliderVelocityZ->setValue(0.25f);
  EXPECT_FLOAT_EQ(shoot->_zVelocity, 21);
  EXPECT_EQ(d->_labelSpeedZ->text, "21.00m");
}

TEST_F(TuningTest, ShootDebugShowsThePlacementEvents) {
  ShootAI* shoot = kicker();
  auto* d = tc::GameObject::create("Tuning")->addComponent<ShootDebug>();
  d->_sliderVelocityZ = slider();
  d->_labelSpeedZ = label();
  d->_sliderBallControlLimit = slider();
  d->_labelBallControlLimit = label();
  bind(d->_sliderVelocityZ.get(), d, &ShootDebug::OnChange_SlideSpeedZ);
  bind(d->_sliderBallControlLimit.get(), d, &ShootDebug::OnChange_SliderBallControlLimit);
  frames(1);
  // The field is set before the event is raised, since the event only tells listeners about a
  // change. The panel shows 3 of 10 as 0.3, and the bound handler must not turn that into another
  // limit.
  shoot->_ballControlLimit = 3;
  Shoot::EventChangeBallLimit.raise(3);
  EXPECT_FLOAT_EQ(d->_sliderBallControlLimit->value(), 0.3f);
  EXPECT_EQ(d->_labelBallControlLimit->text, "3");
  EXPECT_FLOAT_EQ(shoot->_ballControlLimit, 3);
  const float speed = shoot->_zVelocity;
  // A speed of 27 is 9 of the 12 above 18, so the slider shows 0.75. The controller's own speed
  // was not changed and must stay so, even though the slider's handler is bound.
  Shoot::EventChangeSpeedZ.raise(27);
  EXPECT_FLOAT_EQ(d->_sliderVelocityZ->value(), 0.75f);
  EXPECT_FLOAT_EQ(shoot->_zVelocity, speed);  // showing a speed never sets one
  EXPECT_EQ(d->_labelSpeedZ->text, "27.00m");
  // A placement reaches the panel through the same events.
  shoot->reset(-4, -20);
  // The placement picks its own speed, so the expected slider value is worked out from the
  // controller's speed afterwards.
  EXPECT_NEAR(d->_sliderVelocityZ->value(), (shoot->_zVelocity - 18) / 12, 1e-5f);
}

// The panels here have no sliders, labels or buttons. They must still subscribe, take events and
// pass changes on to the kick and the keeper, skipping only the display.
TEST_F(TuningTest, PanelsWithoutControlsStillGetTheirEventsAndPlayContactSounds) {
  tc::GameObject::create("Sound")->addComponent<SoundManager>();
  tc::GameObject* keeper = tc::GameObject::create("Keeper");
  keeper->addComponent<GoalKeeper>();
  auto* level = keeper->addComponent<GoalKeeperLevel>();
  auto* fly = keeper->addComponent<GoalKeeperHorizontalFly>();
  ShootAI* shoot = kicker();
  // Other components may listen to the same static events, so the counts are taken now and later
  // compared as differences.
  const size_t speedBefore = Shoot::EventChangeSpeedZ.count();
  const size_t contactBefore = Shoot::EventOnCollisionEnter.count();
  const size_t levelBefore = GoalKeeperLevel::EventChangeLevel.count();
  const size_t curveBefore = ShootAI::EventChangeCurveRange.count();
  const size_t flyBefore = GoalKeeperHorizontalFly::EventChangeFlyDistance.count();

  tc::GameObject* tuning = tc::GameObject::create("Tuning");
  tuning->addComponent<ShootDebug>();
  auto* ai = tuning->addComponent<ShootAIDebug>();
  auto* gk = tuning->addComponent<GKDebug>();
  auto* flyDebug = tuning->addComponent<GKHorizontalFlyDebug>();
  EXPECT_EQ(GKHorizontalFlyDebug::share.get(), flyDebug);
  // The dive panel subscribes as soon as it is created, before any frame; the other panels wait
  // for their start or for the end of their first frame.
  EXPECT_EQ(GoalKeeperHorizontalFly::EventChangeFlyDistance.count(), flyBefore + 1);  // from creation
  frames(2);  // starts, then the keeper panel's end-of-first-frame subscription
  EXPECT_EQ(Shoot::EventChangeSpeedZ.count(), speedBefore + 1);
  EXPECT_EQ(ShootAI::EventChangeCurveRange.count(), curveBefore + 1);
  EXPECT_EQ(GoalKeeperLevel::EventChangeLevel.count(), levelBefore + 1);

  shoot->reset(3, -25);
  Shoot::EventChangeBallLimit.raise(4);
  ShootAI::EventChangeCurveRange.raise(0.7f);
  level->setLevel(5);
  fly->setIsAIControl(false);
  fly->setFlyDistance(1.5f);
  ai->onChange_yMiddle(1);
  gk->onValueChange_PredictFactor(0.5f);
  flyDebug->onValueChange_GKDeltaDistance(0.5f);
  // The handlers work without a display: a full slider gives 4.3 for the middle height, half the
  // prediction slider gives 1 + 19 * 0.5 = 10.5, cut to 10, and half the dive slider gives 2.
  EXPECT_FLOAT_EQ(shoot->yMiddle, 4.3f);
  EXPECT_FLOAT_EQ(GoalKeeper::share->_predictFactor, 10);
  EXPECT_FLOAT_EQ(fly->_deltaDistance, 2);

  struct Contact {
    const char* tag;
    SOUND_NAME sound;
  } contacts[] = {{"Net", SOUND_NAME::Ball_Hit_Net}, {"Wall", SOUND_NAME::Ball_Hit_Player_Wall}};
  for (const Contact& c : contacts) {
    tc::Collision hit;
    hit.tag = c.tag;
    Shoot::EventOnCollisionEnter.raise(hit);
    // An effect's entry appears in the manager's map when it is first asked for, so its presence
    // shows that the contact sound was played.
    EXPECT_EQ(SoundManager::share->soundSFX.count(c.sound), 1u) << c.tag;
  }
  for (const char* tag : {"Player", "Obstacle", "Ball"}) {
    tc::Collision hit;
    hit.tag = tag;
    Shoot::EventOnCollisionEnter.raise(hit);
  }
  // The three tags above have no contact sound, so the map still holds only the net and the wall.
  EXPECT_EQ(SoundManager::share->soundSFX.size(), 2u);

  // Each panel has to give back its subscriptions when destroyed. The events are static, so a
  // leftover listener would outlive its panel; after one frame the counts must match those from
  // before.
  destroy(tuning);
  frames(1);
  EXPECT_EQ(Shoot::EventChangeSpeedZ.count(), speedBefore);
  EXPECT_EQ(Shoot::EventOnCollisionEnter.count(), contactBefore);
  EXPECT_EQ(GoalKeeperLevel::EventChangeLevel.count(), levelBefore);
  EXPECT_EQ(ShootAI::EventChangeCurveRange.count(), curveBefore);
  EXPECT_EQ(GoalKeeperHorizontalFly::EventChangeFlyDistance.count(), flyBefore);
}

TEST_F(TuningTest, ContactSoundsNeedASoundManager) {
  // The contact event is static and can be raised with no sound manager in the scene, so the panel
  // has to check for one first.
  kicker();
  tc::GameObject::create("Tuning")->addComponent<ShootDebug>();
  frames(1);
  tc::Collision hit;
  hit.tag = "Net";
  Shoot::EventOnCollisionEnter.raise(hit);  // no manager: nothing to play, nothing fails
  EXPECT_FALSE(SoundManager::share);
}

TEST_F(TuningTest, KeeperLevelAndPrediction) {
  tc::GameObject* keeper = tc::GameObject::create("Keeper");
  auto* gk = keeper->addComponent<GoalKeeper>();
  auto* level = keeper->addComponent<GoalKeeperLevel>();
  auto* d = tc::GameObject::create("Tuning")->addComponent<GKDebug>();
  d->_sliderLevelGK = slider();
  d->_labelLevelGK = label();
  d->_sliderPredictFactor = slider();
  d->_labelPredictFactor = label();
  bind(d->_sliderPredictFactor.get(), d, &GKDebug::onValueChange_PredictFactor);
  // This value is set without notifying, so the keeper's factor doesn't change. The panel's start
  // then has to replace it with the keeper's own factor.
  d->_sliderPredictFactor->setValueWithoutNotify(0.3f);
  frames(1);
  EXPECT_EQ(level->getMaxLevel(), int(level->_levels.size()) - 1);
  // The keeper starts at level 2, and the slider shows it as a share of the highest level index.
  EXPECT_FLOAT_EQ(d->_sliderLevelGK->value(), 2.0f / float(level->getMaxLevel()));
  // The slider shows the keeper's factor and leaves it as it is.
  const float factor = gk->_predictFactor;
  // The factor runs from 1 to 20, so the slider shows its distance from 1 over a span of 19.
  EXPECT_FLOAT_EQ(d->_sliderPredictFactor->value(), (factor - 1) / 19);
  EXPECT_FLOAT_EQ(gk->_predictFactor, factor);

  for (int l : {0, 6, 13}) {
    // Only the keeper's level is set here; slider and label follow through the level event.
    level->setLevel(l);
    EXPECT_FLOAT_EQ(d->_sliderLevelGK->value(), float(l) / float(level->_levels.size() - 1));
    EXPECT_EQ(d->_labelLevelGK->text, std::to_string(l));
  }
  // The factor is 1 + 19 times the slider, cut to a whole number: 0.5 gives 10.5 and so 10, 0.999
  // gives 19.98 and so 19, and only the very end reaches 20.
  struct Case {
    float v, factor;
    const char* text;
  } cases[] = {{0.5f, 10, "10"}, {1, 20, "20"}, {0.999f, 19, "19"}, {0, 1, "1"}};
  for (const Case& c : cases) {
    d->_sliderPredictFactor->setValue(c.v);
    EXPECT_EQ(gk->_predictFactor, c.factor) << c.v;
    EXPECT_EQ(d->_labelPredictFactor->text, c.text);
  }
}

TEST_F(TuningTest, DiveReachAndPlayerKeeping) {
  tc::GameObject* keeper = tc::GameObject::create("Keeper");
  auto* level = keeper->addComponent<GoalKeeperLevel>();
  auto* fly = keeper->addComponent<GoalKeeperHorizontalFly>();
  auto* d = tc::GameObject::create("Tuning")->addComponent<GKHorizontalFlyDebug>();
  d->_sliderGKDeltaDistance = slider();
  d->_labelGKDeltaDistance = label();
  auto button = [](const char* name) {
    return tc::ui::createButton(name, nullptr, name, tc::ui::Theme{}, glm::vec4(1));
  };
  d->_buttonGKLeft = button("Left");
  d->_buttonGKRight = button("Right");
  d->_buttonShoot = button("Shoot");
  bind(d->_sliderGKDeltaDistance.get(), d, &GKHorizontalFlyDebug::onValueChange_GKDeltaDistance);
  frames(2);  // the dive's start routine hands the keeper to the computer

  // Active states in the order left, right, shoot. The two dive buttons belong to a player keeping
  // goal, the shoot button to one who kicks, so the two groups must always differ.
  auto shown = [&] {
    return std::array<bool, 3>{d->_buttonGKLeft->gameObject().activeSelf(),
                               d->_buttonGKRight->gameObject().activeSelf(),
                               d->_buttonShoot->gameObject().activeSelf()};
  };
  EXPECT_EQ(shown(), (std::array<bool, 3>{false, false, true}));
  // Taking over the keeper turns off its computer control and sets level 13. Handing it back
  // restores the control and the shoot button.
  d->OnToggle_BeGoalKeeper(true);
  EXPECT_FALSE(fly->IsAIControl());
  EXPECT_EQ(level->_level, 13);
  EXPECT_EQ(shown(), (std::array<bool, 3>{true, true, false}));
  d->OnToggle_BeGoalKeeper(false);
  EXPECT_TRUE(fly->IsAIControl());
  EXPECT_EQ(shown(), (std::array<bool, 3>{false, false, true}));

  // The event carries a quarter of the reach; the slider maps back by four.
  fly->setFlyDistance(2);
  EXPECT_FLOAT_EQ(d->_sliderGKDeltaDistance->value(), 0.5f);
  EXPECT_FLOAT_EQ(fly->_deltaDistance, 2);
  EXPECT_EQ(d->_labelGKDeltaDistance->text, "2");
  d->_sliderGKDeltaDistance->setValue(0.3f);
  EXPECT_FLOAT_EQ(fly->_deltaDistance, 1.2f);
}

TEST_F(TuningTest, ComputerKickPanel) {
  ShootAI* ai = kicker();
  // The slider places a curve between these two limits, so a curve of 1 lies at (1 + 2) / 4 =
  // 0.75.
  ai->_maxLeft = -2;
  ai->_maxRight = 2;
  auto* d = tc::GameObject::create("Tuning")->addComponent<ShootAIDebug>();
  d->_sliderCurveRange = slider();
  d->_labelCurve = label();
  d->_labelYMiddle = label();
  d->_labelYEnd = label();
  frames(1);
  ShootAI::EventChangeCurveRange.raise(1);
  EXPECT_FLOAT_EQ(d->_sliderCurveRange->value(), 0.75f);
  EXPECT_EQ(d->_labelCurve->text, "1.0000");
  ShootAI::EventChangeCurveRange.raise(-0.12345f);
  EXPECT_EQ(d->_labelCurve->text, "-0.1235");

  // Index 0 is left and 1 is right. Anything else, also a negative or too large index, falls back
  // to both sides.
  struct DirectionCase {
    int index;
    Direction direction;
  } directions[] = {
      {0, Direction::Left}, {1, Direction::Right}, {2, Direction::Both}, {7, Direction::Both}, {-1, Direction::Both}};
  for (const DirectionCase& c : directions) {
    d->onValueChanged_PopupShootDirection(c.index);
    EXPECT_EQ(ai->_shootDirection, c.direction) << c.index;
  }

  // The ends of the slider give middle heights of 0.145 and 4.3, and the label shows the value
  // without padding. The end height has its own range, with 3.5 at the top.
  d->onChange_yMiddle(0);
  EXPECT_FLOAT_EQ(ai->yMiddle, 0.145f);
  EXPECT_EQ(d->_labelYMiddle->text, "0.145");
  d->onChange_yMiddle(1);
  EXPECT_FLOAT_EQ(ai->yMiddle, 4.3f);
  d->onChange_yEnd(1);
  EXPECT_FLOAT_EQ(ai->yEnd, 3.5f);
  EXPECT_EQ(d->_labelYEnd->text, "3.5");
  // Curve level and difficulty are passed on unscaled, and the switch is copied to
  // willBeShootByUser as it is.
  d->onChange_CurveLevel(0.4f);
  d->onChange_Difficulty(0.9f);
  d->onChange_TestForceGKAI(false);
  EXPECT_FLOAT_EQ(ai->_curveLevel, 0.4f);
  EXPECT_FLOAT_EQ(ai->_difficulty, 0.9f);
  EXPECT_FALSE(ai->willBeShootByUser);
}

}  // namespace
}  // namespace game::test
