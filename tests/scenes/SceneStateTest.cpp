// Sky, fog, light, the physics layer matrix and the step limits belong to the
// scene that set them: each load starts from the defaults.
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "scenes/Layers.h"
#include "tests/scenes/SceneFixture.h"

namespace scenes::test {
namespace {

struct Air {
  glm::vec3 ambient, fogColor, skyTop, skyHorizon, skyBottom;
  bool fog;
  tc::FogMode fogMode;
  float fogStart, fogEnd;
  tc::SkyMode skyMode;
  bool operator==(const Air&) const = default;
};

Air air() {
  using R = tc::RenderSettings;
  return {R::ambientLight, R::fogColor, R::skyTopColor,      R::skyHorizonColor, R::skyBottomColor,
          R::fog,          R::fogMode,  R::fogStartDistance, R::fogEndDistance,  R::skyMode};
}

Air defaultAir() {
  const tc::RenderDefaults d;
  return {d.ambientLight, d.fogColor, d.skyTopColor,      d.skyHorizonColor, d.skyBottomColor,
          d.fog,          d.fogMode,  d.fogStartDistance, d.fogEndDistance,  d.skyMode};
}

class SceneStateTest : public SceneTest {
 protected:
  void loadOn(const char* stadium) {
    PracticeDef o;
    o.stadium = stadium ? findStadium(stadium) : nullptr;
    load("Practice", o);
  }
};

TEST_F(SceneStateTest, EachLoadStartsFromTheDefaultsAndKeepsNothingOfTheSceneBefore) {
  loadOn("beach");
  const Air beach = air();
  ASSERT_NE(beach, defaultAir());
  EXPECT_FLOAT_EQ(tc::Time::fixedDeltaTime(), 0.008f);  // the kick controller's
  EXPECT_FALSE(tc::Physics::layersCollide(layers::Ball, layers::AimSurface));

  loadOn("ground");
  ASSERT_NE(air(), beach);
  loadOn("beach");
  EXPECT_EQ(air(), beach) << "the beach after the ground looks as the beach alone";

  // A match scene on the bare pitch keeps no stadium's sky, fog or light.
  loadOn(nullptr);
  EXPECT_EQ(air(), defaultAir());

  // A scene that sets nothing finds the engine's defaults.
  tc::Engine::get().registerScene("Empty", [] {});
  tc::Engine::get().loadSceneNow("Empty");
  frames(2);
  EXPECT_EQ(air(), defaultAir());
  EXPECT_EQ(tc::RenderSettings::shadowCenter, tc::RenderDefaults{}.shadowCenter);  // the match set's square went too
  EXPECT_TRUE(tc::Physics::layersCollide(layers::Ball, layers::AimSurface));
  for (int l = 0; l < 32; ++l) EXPECT_TRUE(tc::Physics::layersCollide(layers::KeeperClone, l)) << l;
  const float fixed = tc::Time::fixedDeltaTime(), largest = tc::Time::maximumDeltaTime();
  tc::Engine::get().reset();
  EXPECT_FLOAT_EQ(fixed, tc::Time::fixedDeltaTime());
  EXPECT_FLOAT_EQ(largest, tc::Time::maximumDeltaTime());
}

}  // namespace
}  // namespace scenes::test
