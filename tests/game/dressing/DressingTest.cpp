// Scene dressing: the fog a scene applies to the render settings, and texture
// scrolling on game time.
#include "game/dressing/FogController.h"
#include "game/dressing/UVScroll.h"
#include "platform/render/Render.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class DressingTest : public GameTest {
 protected:
  // The render settings are static, so they are reset both before and after each test to keep one
  // scene's fog out of the next.
  void SetUp() override {
    GameTest::SetUp();
    tc::RenderSettings::reset();
  }
  void TearDown() override {
    GameTest::TearDown();
    tc::RenderSettings::reset();
  }
  // Fog switched on with values no default has, so a copy shows.
  static void fogOnElsewhere() {
    tc::RenderSettings::fog = true;
    tc::RenderSettings::fogColor = {0.3f, 0.2f, 0.1f};
    tc::RenderSettings::fogMode = tc::FogMode::ExponentialSquared;
    tc::RenderSettings::fogStartDistance = 11;
    tc::RenderSettings::fogEndDistance = 99;
  }
};

TEST_F(DressingTest, FogWithAllDefaultsTurnsTheFogOffAtStart) {
  fogOnElsewhere();
  auto* fog = tc::GameObject::create("Fog")->addComponent<FogController>();
  EXPECT_TRUE(tc::RenderSettings::fog) << "nothing applies before the start step";
  frames(1);
  EXPECT_FALSE(tc::RenderSettings::fog);
  EXPECT_EQ(tc::RenderSettings::fogColor, glm::vec3(0));
  // Compared with the component's own field, so the test does not depend on which mode is the
  // default.
  EXPECT_EQ(tc::RenderSettings::fogMode, fog->fogMode);
  EXPECT_EQ(tc::RenderSettings::fogStartDistance, 0);
  EXPECT_EQ(tc::RenderSettings::fogEndDistance, 0);
}

TEST_F(DressingTest, SetFogCopiesEveryFieldEachTimeItIsCalled) {
  struct Case {
    bool active;
    glm::vec4 color;
    tc::FogMode mode;
    float start, end;
  };
  const Case cases[] = {
      {true, {0.8f, 0.85f, 0.9f, 1}, tc::FogMode::Linear, 40, 320},
      {true, {0.1f, 0.2f, 0.3f, 0.5f}, tc::FogMode::Exponential, 5, 6},
      {false, {1, 1, 1, 1}, tc::FogMode::ExponentialSquared, 0, 1000},
  };
  auto* fog = tc::GameObject::create("Fog")->addComponent<FogController>();
  // Uses up the start step before the loop, so that from here on only an explicit call can apply
  // the fields.
  frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fog " << c.active << " from " << c.start << " to " << c.end);
    // Every case begins from the same foreign values, so a field that was not copied keeps one of
    // them and fails the check.
    fogOnElsewhere();
    fog->isFogActive = c.active;
    fog->fogColor = c.color;
    fog->fogMode = c.mode;
    fog->fogStartDistance = c.start;
    fog->fogEndDistance = c.end;
    // A whole frame passes with changed fields and the fog stays as it was. In the third case,
    // which turns fog off, an automatic copy would be caught here.
    frames(1);
    EXPECT_TRUE(tc::RenderSettings::fog) << "only the start step and SetFog apply the fields";
    fog->SetFog();
    EXPECT_EQ(tc::RenderSettings::fog, c.active);
    // Only red, green and blue are copied; the 0.5 alpha of the second case has no place in the
    // settings.
    EXPECT_EQ(tc::RenderSettings::fogColor, glm::vec3(c.color));
    EXPECT_EQ(tc::RenderSettings::fogMode, c.mode);
    EXPECT_EQ(tc::RenderSettings::fogStartDistance, c.start);
    EXPECT_EQ(tc::RenderSettings::fogEndDistance, c.end);
  }
}

TEST_F(DressingTest, FogSetAtStartIsWhatTheRendererDraws) {
  auto* fog = tc::GameObject::create("Fog")->addComponent<FogController>();
  fog->isFogActive = true;
  fog->fogMode = tc::FogMode::Linear;
  fog->fogStartDistance = 50;
  fog->fogEndDistance = 150;
  frames(1);
  // Linear fog grows from 0 at the start distance to 1 at the end distance. At 100 it is (100 -
  // 50) / (150 - 50) = 0.5; 20 and 400 lie outside the range and are clamped to 0 and 1.
  EXPECT_FLOAT_EQ(tc::RenderSettings::fogFactor(20), 0);
  EXPECT_FLOAT_EQ(tc::RenderSettings::fogFactor(100), 0.5f);
  EXPECT_FLOAT_EQ(tc::RenderSettings::fogFactor(400), 1);
}

// A material on two renderers; the scroller sits on the first.
class UVScrollTest : public DressingTest {
 protected:
  void SetUp() override {
    DressingTest::SetUp();
    build();
  }
  // Kept apart from the set-up because a test that resets the engine has to build the objects
  // again and replace these pointers.
  void build() {
    material = tc::Material::create("Diffuse");
    // A non-zero starting offset makes it visible when the scroller first writes to the material.
    material->mainTextureOffset = {0.7f, 0.3f};
    auto* sea = tc::GameObject::create("Sea");
    sea->addComponent<tc::MeshRenderer>(tc::Mesh::quad(), material);
    other = tc::GameObject::create("Shore")->addComponent<tc::MeshRenderer>(tc::Mesh::quad(), material);
    scroll = sea->addComponent<UVScroll>();
  }
  // Frames of 1/8 s: binary fractions, so game time lands on every case exactly.
  void runTo(double t) {
    while (tc::Time::time() < t - 1e-9) frames(1, 0.125f);
  }
  glm::vec2 offset() const { return material->mainTextureOffset; }

  std::shared_ptr<tc::Material> material;
  tc::MeshRenderer* other = nullptr;
  UVScroll* scroll = nullptr;
};

TEST_F(UVScrollTest, StartsAtZeroWithTheDefaultSpeeds) {
  EXPECT_FLOAT_EQ(scroll->scrollSpeedX, 0.1f);
  EXPECT_FLOAT_EQ(scroll->scrollSpeedY, 0.1f);
  EXPECT_EQ(offset(), glm::vec2(0.7f, 0.3f)) << "nothing moves before the start step";
  tc::Time::setTimeScale(0);  // the first frame then runs no game time
  frames(1);
  // The offset is computed from game time and not added to the old value, so at time 0 it becomes
  // 0 and the starting 0.7 and 0.3 are lost.
  EXPECT_EQ(offset(), glm::vec2(0));
}

TEST_F(UVScrollTest, OffsetIsTheFractionOfGameTimeTimesSpeedAndWrapsEveryTenSeconds) {
  const struct {
    double t;
    glm::vec2 offset;
  } cases[] = {
      {0.125, {0.0125f, 0.0125f}}, {5, {0.5f, 0.5f}}, {9.875, {0.9875f, 0.9875f}}, {10, {0, 0}},
      {12.5, {0.25f, 0.25f}},      {20, {0, 0}},      {22.5, {0.25f, 0.25f}},
  };
  for (const auto& c : cases) {
    // Time only runs forward, so the cases must be in ascending order. At 12.5 s and speed 0.1 the
    // product is 1.25, whose fraction is 0.25.
    runTo(c.t);
    SCOPED_TRACE(testing::Message() << "t = " << tc::Time::time());
    EXPECT_NEAR(offset().x, c.offset.x, 1e-5f);
    EXPECT_NEAR(offset().y, c.offset.y, 1e-5f);
    EXPECT_EQ(other->sharedMaterial()->mainTextureOffset, offset()) << "the material is shared, not copied";
  }
}

TEST_F(UVScrollTest, EachAxisKeepsItsOwnSpeedAndStaysInTheUnitRange) {
  const struct {
    float sx, sy;
    glm::vec2 at12_5;  // offset after 12.5 s
  } cases[] = {
      {0, 0.02f, {0, 0.25f}}, {-0.1f, 0.1f, {0.75f, 0.25f}}, {1.5f, -0.3f, {0.75f, 0.25f}},  // 18.75 and -3.75 tiles
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.sx << ", " << c.sy);
    // The reset also invalidates the earlier objects, so the scene is rebuilt before the speeds
    // are set.
    tc::Engine::get().reset();  // game time from 0 again
    build();
    scroll->scrollSpeedX = c.sx;
    scroll->scrollSpeedY = c.sy;
    // 100 frames of 0.125 s make the 12.5 s of the table. The range is checked on every frame,
    // since a wrap could go wrong on the way and still end right.
    for (int i = 0; i < 100; ++i) {
      frames(1, 0.125f);
      for (float v : {offset().x, offset().y}) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 1);
      }
    }
    // The fraction is taken downwards: -0.1 times 12.5 is -1.25, which lies 0.75 above -2, so a
    // negative speed still gives an offset between 0 and 1.
    EXPECT_NEAR(offset().x, c.at12_5.x, 1e-5f);
    EXPECT_NEAR(offset().y, c.at12_5.y, 1e-5f);
  }
}

TEST_F(UVScrollTest, FollowsGameTimeSoItHoldsWhileTheGameIsFrozen) {
  runTo(2.5);
  const glm::vec2 before = offset();
  tc::Time::setTimeScale(0);
  // 3.75 s of real frames at scale 0 add no game time, so the offset must be identical, not just
  // close.
  frames(30, 0.125f);
  EXPECT_EQ(offset(), before);
  tc::Time::setTimeScale(0.5f);
  frames(4, 0.125f);  // 0.25 s of game time
  // Game time is now 2.5 + 0.25 = 2.75 s, which at speed 0.1 gives 0.275.
  EXPECT_NEAR(offset().x, 0.275f, 1e-5f);
  tc::Time::setTimeScale(1);
}

TEST_F(UVScrollTest, WithoutARendererItDoesNothing) {
  // This object has no renderer, so there is no material to scroll; the component must stay
  // enabled and get through its frames.
  auto* lone = tc::GameObject::create("Lone")->addComponent<UVScroll>();
  frames(10, 0.125f);
  EXPECT_TRUE(lone->isActiveAndEnabled());
  // Ten frames of 0.125 s are 1.25 s, and 1.25 times 0.1 is 0.125.
  EXPECT_NEAR(offset().x, 0.125f, 1e-5f) << "the sea's own scroller still runs";
}

}  // namespace
}  // namespace game::test
