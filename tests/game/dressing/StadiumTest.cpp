// The three stadium dressings, built into the real match set (no keeper, no
// wall): what each sets (pitch surface, ball wear, sun, sky, fog, the wall's kit), that
// every prop found its mesh and textures, the frame budget, the sea's scroll,
// the sky band around everything, and the pitch lines cut to strips.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/dressing/FogController.h"
#include "game/dressing/UVScroll.h"
#include "game/kick/Shoot.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "scenes/MatchSet.h"
#include "scenes/Stadiums.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

struct Expected {
  const char* stadium;
  const char* root;
  const char* surface;  // the pitch's texture
  Country kit;
  const char* ballWear;  // what the pitch leaves on the ball, over its skin
  bool skyBand;          // buildings hide the horizon, so the sky is a band and not a full-screen pass
};
const Expected kStadiums[] = {
    {"ground", "GroundMode", "Textures/grass", Country::Brazil, "Textures/Ball/wear_grass", true},
    {"street", "StreetMode", "Textures/asphalt_court", Country::Italy, "Textures/Ball/wear_dust", true},
    {"beach", "BeachMode", "Textures/sand", Country::Spain, "Textures/Ball/wear_dust", false},
};

void walk(tc::GameObject* go, const std::function<void(tc::GameObject&)>& visit) {
  visit(*go);
  for (tc::Transform* child : go->transform().children()) walk(&child->gameObject(), visit);
}

std::vector<tc::MeshRenderer*> renderersUnder(tc::GameObject* root) {
  std::vector<tc::MeshRenderer*> out;
  if (root)
    walk(root, [&](tc::GameObject& go) {
      for (auto* r : go.getComponents<tc::MeshRenderer>()) out.push_back(r);
    });
  return out;
}

class StadiumTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    tc::assets::setRoot(TC_BUILD_DIR "/assets");
    tc::RenderSettings::reset();
  }
  void TearDown() override {
    GameTest::TearDown();
    tc::RenderSettings::reset();
  }

  // The match set on a stadium, started; the log of the build is kept.
  scenes::MatchSet build(const scenes::Stadium* stadium) {
    tc::Engine::get().reset();
    tc::RenderSettings::reset();
    scenes::MatchSetDef def;
    def.stadium = stadium;
    def.keeper = false;
    def.wall = false;
    log.clear();
    scenes::MatchSet set =
        scenes::buildMatchSet(def, [](tc::GameObject& ball) -> Shoot* { return ball.addComponent<Shoot>(); });
    frames(1);
    return set;
  }

  tc::log::Capture log;
};

TEST_F(StadiumTest, EachStadiumDressesItsPitchSunSkyFogAndKit) {
  for (const Expected& e : kStadiums) {
    SCOPED_TRACE(e.stadium);
    const scenes::MatchSet set = build(scenes::findStadium(e.stadium));
    ASSERT_NE(set.stadium, nullptr);
    EXPECT_EQ(set.stadium->name(), e.root);
    EXPECT_TRUE(set.stadium->activeInHierarchy());
    ASSERT_TRUE(set.pitch && set.pitch->sharedMaterial() && set.pitch->sharedMaterial()->mainTexture);
    EXPECT_EQ(set.pitch->sharedMaterial()->mainTexture->path(), e.surface);
    EXPECT_EQ(set.wallKit, e.kit);

    // The skin stays the chosen one; the stadium's wear is drawn over it.
    ASSERT_NE(set.ballRenderer, nullptr);
    const auto& ball = set.ballRenderer->sharedMaterials();
    ASSERT_EQ(ball.size(), 2u);
    EXPECT_EQ(ball[0]->mainTexture->path(), "Textures/Ball/football0");
    ASSERT_EQ(set.footBallMaterial.size(), 1u);
    EXPECT_EQ(ball[1], set.footBallMaterial[0]);
    ASSERT_TRUE(ball[1]->mainTexture);
    EXPECT_EQ(ball[1]->mainTexture->path(), e.ballWear);
    EXPECT_TRUE(ball[1]->transparent());

    // Linear haze that fades into the sky where it meets the ground.
    EXPECT_TRUE(tc::RenderSettings::fog);
    EXPECT_EQ(tc::RenderSettings::fogMode, tc::FogMode::Linear);
    EXPECT_LT(tc::RenderSettings::fogStartDistance, tc::RenderSettings::fogEndDistance);
    EXPECT_GT(tc::RenderSettings::fogStartDistance, 30) << "the goal and the wall stay clear of the haze";
    const glm::vec3 gap = glm::abs(tc::RenderSettings::fogColor - tc::RenderSettings::skyHorizonColor);
    EXPECT_LT(std::max({gap.r, gap.g, gap.b}), 0.12f) << "fog should match the horizon";

    // The sun is high and behind the kicker, so what the main camera sees is lit.
    ASSERT_NE(set.sun, nullptr);
    EXPECT_LT(set.sun->direction().y, -0.5f);
    EXPECT_GT(set.sun->direction().z, 0.2f);
  }
  EXPECT_NE(kStadiums[0].kit, kStadiums[1].kit);
  EXPECT_NE(kStadiums[1].kit, kStadiums[2].kit);
}

TEST_F(StadiumTest, EveryPropFindsItsMeshAndTexturesAndTheFrameBudgetHolds) {
  for (const Expected& e : kStadiums) {
    SCOPED_TRACE(e.stadium);
    const scenes::MatchSet set = build(scenes::findStadium(e.stadium));
    for (const tc::log::Line& line : log.lines())
      EXPECT_EQ(line.level, tc::log::Level::Info) << "building logged: " << line.text;
    size_t triangles = 0, draws = 0;
    const auto renderers = renderersUnder(set.stadium);
    EXPECT_GT(renderers.size(), 3u);
    for (const tc::MeshRenderer* r : renderers) {
      ASSERT_TRUE(r->mesh) << r->gameObject().name();
      EXPECT_GT(r->mesh->triangleCount(), 0u) << r->gameObject().name();
      triangles += r->mesh->triangleCount();
      for (const auto& m : r->sharedMaterials()) {
        ++draws;
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->mainTexture) << r->gameObject().name() << " draws with no texture";
      }
      // The shadow pass is for the ball, the keeper, the wall and the goal.
      EXPECT_FALSE(r->castShadows) << r->gameObject().name();
    }
    // A frame keeps to about 10,000 triangles, the stadium to a few thousand of them;
    // still props are merged, so the stadium costs a few dozen draws.
    EXPECT_LT(triangles, 6000u);
    EXPECT_LT(draws, 40u);
  }
}

TEST_F(StadiumTest, TheSkyBandClosesAroundEverythingWhereBuildingsHideTheHorizon) {
  for (const Expected& e : kStadiums) {
    SCOPED_TRACE(e.stadium);
    const scenes::MatchSet set = build(scenes::findStadium(e.stadium));
    tc::MeshRenderer* band = nullptr;
    for (tc::MeshRenderer* r : renderersUnder(set.stadium))
      if (r->gameObject().name() == "SkyBand") band = r;
    const tc::Camera* cameras[] = {set.mainCamera->getComponent<tc::Camera>(),
                                   set.backCamera->getComponent<tc::Camera>()};
    if (!e.skyBand) {
      EXPECT_EQ(band, nullptr);
      for (const tc::Camera* c : cameras) EXPECT_EQ(c->clearFlags, tc::CameraClear::Sky);
      continue;
    }
    ASSERT_NE(band, nullptr);
    for (const tc::Camera* c : cameras) {
      EXPECT_EQ(c->clearFlags, tc::CameraClear::SolidColor);
      EXPECT_EQ(glm::vec3(c->clearColor), tc::RenderSettings::skyHorizonColor) << "the band's foot is the horizon";
    }
    const tc::Bounds sky = band->bounds();
    const glm::vec2 centre(sky.center().x, sky.center().z);
    const float radius = sky.extents().x * std::cos(3.14159265f / 32);  // the band's sides are chords
    auto inside = [&](glm::vec3 p) { return glm::length(glm::vec2(p.x, p.z) - centre) < radius; };
    // Kick spots are 16.5 to 30 m out and the main camera 5 m behind them, at any angle.
    for (float a = -80; a <= 80; a += 10) {
      const float r = glm::radians(a);
      EXPECT_TRUE(inside({35 * std::sin(r), 0, -35 * std::cos(r)})) << "a camera at " << a << " degrees";
    }
    EXPECT_TRUE(inside(set.backCamera->transform().position()));
    for (const tc::MeshRenderer* r : renderersUnder(set.stadium)) {
      if (r == band) continue;
      const glm::mat4& world = r->transform().localToWorld();
      int outside = 0;
      for (const glm::vec3& p : r->mesh->positions) outside += !inside(glm::vec3(world * glm::vec4(p, 1)));
      EXPECT_EQ(outside, 0) << r->gameObject().name() << " has corners outside the sky";
    }
  }
}

TEST_F(StadiumTest, TheSeaRollsInOnGameTimeBeyondTheGoalAndTheSandStopsUnderIt) {
  const scenes::MatchSet set = build(scenes::findStadium("beach"));
  tc::GameObject* sea = nullptr;
  walk(set.stadium, [&](tc::GameObject& go) {
    if (go.getComponent<UVScroll>()) sea = &go;
  });
  ASSERT_NE(sea, nullptr);
  auto* renderer = sea->getComponent<tc::MeshRenderer>();
  auto* scroll = sea->getComponent<UVScroll>();
  ASSERT_TRUE(renderer && scroll);
  EXPECT_GT(renderer->bounds().min.z, 2.0f) << "the sea starts beyond the back of the net";
  EXPECT_LT(set.pitch->bounds().max.z, renderer->bounds().min.z + 2) << "sand drawn under the sea is wasted";
  EXPECT_GT(set.pitch->bounds().max.z, renderer->bounds().min.z) << "a gap between sand and sea";
  EXPECT_GT(scroll->scrollSpeedY, 0) << "waves roll toward the shore";
  const double t0 = tc::Time::time();
  seconds(5);
  const double t = tc::Time::time();
  ASSERT_GT(t, t0);
  const glm::vec2 offset = renderer->sharedMaterial()->mainTextureOffset;
  EXPECT_NEAR(offset.y, float(t * scroll->scrollSpeedY - std::floor(t * scroll->scrollSpeedY)), 1e-4f);
}

TEST_F(StadiumTest, ThePitchLinesAreStripsOverEveryPaintedTexel) {
  const scenes::MatchSet set = build(scenes::findStadium("ground"));
  ASSERT_TRUE(set.pitchMarkings && set.pitchMarkings->mesh);
  const tc::Mesh& strips = *set.pitchMarkings->mesh;
  auto texture = set.pitchMarkings->sharedMaterial()->mainTexture;
  ASSERT_TRUE(texture);
  // The lines' plane is 60 x 40 m in its own space; uv = (x / 60 + 0.5, z / 40 + 0.5).
  float area = 0;
  for (size_t i = 0; i < strips.positions.size(); ++i) {
    const glm::vec3 p = strips.positions[i];
    EXPECT_NEAR(strips.uvs[i].x, p.x / 60 + 0.5f, 1e-5f);
    EXPECT_NEAR(strips.uvs[i].y, p.z / 40 + 0.5f, 1e-5f);
  }
  std::vector<std::array<glm::vec2, 3>> triangles;
  for (size_t i = 0; i + 2 < strips.indices.size(); i += 3) {
    const glm::vec3 a = strips.positions[strips.indices[i]], b = strips.positions[strips.indices[i + 1]],
                    c = strips.positions[strips.indices[i + 2]];
    const float up = glm::cross(b - a, c - a).y;
    EXPECT_GT(up, 0) << "triangle " << i / 3 << " faces down and would be culled";
    area += up / 2;
    triangles.push_back({glm::vec2(a.x, a.z), glm::vec2(b.x, b.z), glm::vec2(c.x, c.z)});
  }
  EXPECT_LT(area, 0.15f * 60 * 40) << "the strips should cover little more than the lines";
  auto covered = [&](glm::vec2 p) {
    for (const auto& t : triangles) {
      auto side = [&](glm::vec2 a, glm::vec2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
      const float s0 = side(t[0], t[1]), s1 = side(t[1], t[2]), s2 = side(t[2], t[0]);
      if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
  };
  int painted = 0, missed = 0;
  for (int y = 0; y < texture->height(); y += 2)
    for (int x = 0; x < texture->width(); x += 2) {
      if (texture->pixel(x, y).a < 0.02f) continue;
      ++painted;
      const glm::vec2 p((float(x) + 0.5f) / float(texture->width()) * 60 - 30,
                        (float(y) + 0.5f) / float(texture->height()) * 40 - 20);
      if (!covered(p)) ++missed;
    }
  EXPECT_GT(painted, 1000);
  EXPECT_EQ(missed, 0) << "painted texels outside every strip";
}

TEST_F(StadiumTest, NoStadiumLeavesThePitchAsItIs) {
  const scenes::MatchSet set = build(nullptr);
  EXPECT_EQ(set.stadium, nullptr);
  EXPECT_EQ(set.pitch->sharedMaterial()->mainTexture->path(), "Textures/grass");
  EXPECT_EQ(set.wallKit, Country::Spain);
  EXPECT_TRUE(set.footBallMaterial.empty());
  EXPECT_EQ(set.ballRenderer->sharedMaterials().size(), 1u);
}

// Every stadium of the registry is tested above, and every name finds its row.
TEST_F(StadiumTest, TheRegistryFindsEveryStadiumByName) {
  ASSERT_EQ(scenes::stadiums().size(), std::size(kStadiums));
  for (const Expected& e : kStadiums) {
    const scenes::Stadium* s = scenes::findStadium(e.stadium);
    ASSERT_NE(s, nullptr) << e.stadium;
    EXPECT_EQ(s->name, e.stadium);
    EXPECT_EQ(s->look.kit, e.kit);
  }
  EXPECT_EQ(scenes::findStadium("moon"), nullptr);
  EXPECT_EQ(scenes::stadiumNames(), "ground, street or beach");
}

}  // namespace
}  // namespace game::test
