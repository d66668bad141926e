// The kick controller's placement of a turn.
#include "game/kick/Shoot.h"

#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class ShootTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Shoot::EventDidPrepareNewTurn.add(this, &ShootTest::onNewTurn);
    Shoot::EventChangeSpeedZ.add(this, &ShootTest::onSpeed);
    Shoot::EventChangeBallX.add(this, &ShootTest::onX);
    Shoot::EventChangeBallZ.add(this, &ShootTest::onZ);
  }
  void TearDown() override {
    Shoot::EventDidPrepareNewTurn.remove(this, &ShootTest::onNewTurn);
    Shoot::EventChangeSpeedZ.remove(this, &ShootTest::onSpeed);
    Shoot::EventChangeBallX.remove(this, &ShootTest::onX);
    Shoot::EventChangeBallZ.remove(this, &ShootTest::onZ);
    GameTest::TearDown();
  }
  void onNewTurn() { ++newTurns; }
  void onSpeed(float s) { speed = s; }
  void onX(float v) { x = v; }
  void onZ(float v) { z = v; }
  int newTurns = 0;
  float speed = 0, x = 0, z = 0;
};

// Drivers start the rest of a turn from the placement events: a scene without a
// ball still announces every turn, and says what is missing.
TEST_F(ShootTest, APlacementWithoutABallStillAnnouncesTheTurnAndLogsIt) {
  auto* shoot = tc::GameObject::create("Kicker")->addComponent<Shoot>();
  frames(1);  // its start places the first turn
  tc::log::Capture log;
  newTurns = 0;
  shoot->reset(2, -20);
  EXPECT_EQ(newTurns, 1);
  EXPECT_FLOAT_EQ(x, 2);
  EXPECT_FLOAT_EQ(z, -20);
  // The speed still follows the spot's distance to the goal.
  const float t =
      (std::sqrt(2.0f * 2.0f + 20.0f * 20.0f) - shoot->_distanceMinZ) / (shoot->_distanceMaxZ - shoot->_distanceMinZ);
  EXPECT_NEAR(speed, shoot->_speedMin + (shoot->_speedMax - shoot->_speedMin) * t, 1e-4f);
  EXPECT_TRUE(log.contains(tc::log::Level::Warning,
                           "The kick controller has no ball: a new turn is announced with none placed"));
}

}  // namespace
}  // namespace game::test
