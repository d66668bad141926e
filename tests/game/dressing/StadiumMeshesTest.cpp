// The props meshgen writes for the stadiums, read back the way the game reads
// them: each loads with one submesh per material the stadium gives it, every
// triangle faces the way its normals say (the renderer culls the other side),
// it stands on the ground at the size the stadium places it by, and it keeps
// to its share of the triangle budget.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"

namespace {

struct Prop {
  const char* name;
  size_t parts;
  float minHeight, maxHeight;  // metres, the top of the mesh
  float sink;                  // metres it may reach below the ground
  size_t maxTriangles;
};

const Prop kProps[] = {
    {"stand_end", 3, 10.5f, 11.5f, 0, 200},
    {"stand_end_roofed", 4, 14, 15.5f, 0, 280},
    {"stand_side", 4, 11.5f, 13, 0, 200},
    {"floodlight", 2, 24, 28, 0, 120},
    {"house_narrow", 3, 12, 14.5f, 0, 60},
    {"house_wide", 3, 9.6f, 10.5f, 0, 60},
    {"house_wide_pitched", 3, 12, 14.5f, 0, 60},
    {"fence", 1, 2.3f, 2.6f, 0, 160},
    {"street_lamp", 2, 6.2f, 6.8f, 0, 120},
    {"car", 3, 1.35f, 1.55f, 0.01f, 160},
    {"bin", 1, 0.9f, 1.1f, 0, 60},
    {"palm0", 2, 7, 11, 0.05f, 200},
    {"palm1", 2, 7, 11, 0.05f, 200},
    {"palm2", 2, 5, 8, 0.05f, 200},
    {"umbrella", 3, 2.2f, 2.6f, 0, 40},
    {"lifeguard_tower", 3, 4.5f, 5.5f, 0.05f, 250},
    {"lounger", 2, 0.4f, 1.1f, 0, 100},
    {"rock0", 1, 0.8f, 2.5f, 0.6f, 100},
    {"rock1", 1, 0.5f, 1.6f, 0.4f, 100},
    {"beach_hut", 3, 3, 3.5f, 0, 60},
    {"dune0", 1, 3, 5, 0.1f, 120},
    {"dune1", 1, 3, 5, 0.1f, 120},
};

void PrintTo(const Prop& p, std::ostream* os) { *os << p.name; }

class MeshAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    tc::log::setQuiet(true);
    tc::assets::setRoot(TC_BUILD_DIR "/assets");
  }
};

class StadiumMeshesTest : public MeshAssets, public ::testing::WithParamInterface<Prop> {};

TEST_P(StadiumMeshesTest, LoadsFacesOutwardStandsOnTheGroundAndKeepsItsBudget) {
  const Prop& p = GetParam();
  tc::log::Capture log;
  const auto mesh = tc::Mesh::load(std::string("Meshes/") + p.name);
  ASSERT_TRUE(mesh) << "no " << p.name << ".obj in " << tc::assets::root() << "/Meshes (is the assets target built?)";
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  EXPECT_EQ(mesh->submeshCount(), p.parts);
  EXPECT_LE(mesh->triangleCount(), p.maxTriangles);
  ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
  ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());

  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    const glm::vec3 v = mesh->positions[i], n = mesh->normals[i];
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << "vertex " << i;
    EXPECT_NEAR(glm::length(n), 1, 1e-3f) << "normal of vertex " << i;
  }
  int inward = 0, slivers = 0;
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    const glm::vec3 face = glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
    if (glm::length(face) < 1e-6f) ++slivers;
    // Clockwise from the front: this cross product leaves the front side.
    if (glm::dot(face, mesh->normals[a] + mesh->normals[b] + mesh->normals[c]) <= 0) ++inward;
  }
  EXPECT_EQ(inward, 0) << "triangles wound against their normals are culled from the side they should show";
  EXPECT_EQ(slivers, 0);

  const tc::Bounds b = mesh->bounds();
  EXPECT_LE(b.min.y, 0.001f) << "floats above the ground";
  EXPECT_GE(b.min.y, -p.sink - 0.001f) << "sinks into the ground";
  EXPECT_GE(b.max.y, p.minHeight);
  EXPECT_LE(b.max.y, p.maxHeight);
}

// Nearest hit of a ray on any triangle of the mesh (either side), metres; -1 when none.
float rayHit(const tc::Mesh& mesh, glm::vec3 from, glm::vec3 dir) {
  float best = -1;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const glm::vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                    c = mesh.positions[mesh.indices[i + 2]];
    const glm::vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-9f) continue;
    const glm::vec3 t0 = from - a;
    const float u = glm::dot(t0, p) / det;
    const glm::vec3 q = glm::cross(t0, e1);
    const float v = glm::dot(dir, q) / det, t = glm::dot(e2, q) / det;
    if (u < 0 || v < 0 || u + v > 1 || t <= 0) continue;
    if (best < 0 || t < best) best = t;
  }
  return best;
}

struct Roofed {
  const char* name;
  float length, top, roofY, roofFront, roofBack;  // metres, as meshgen builds the stand
};

class RoofedStandTest : public MeshAssets, public ::testing::WithParamInterface<Roofed> {};

// Under a roof the stand is closed: walls at both ends and at the back, so no
// sky shows between the seats and the roof, and the roof does not float.
TEST_P(RoofedStandTest, TheRoofRestsOnWallsAtBothEndsAndTheBack) {
  const Roofed& r = GetParam();
  const auto mesh = tc::Mesh::load(std::string("Meshes/") + r.name);
  ASSERT_TRUE(mesh);
  const float y = (r.top + r.roofY) / 2, z = (r.roofFront + r.roofBack) / 2, half = r.length / 2;
  for (float side : {-1.0f, 1.0f}) {
    const float hit = rayHit(*mesh, {side * (half - 1), y, z}, {side, 0, 0});
    EXPECT_GT(hit, 0) << "open at the " << (side < 0 ? "-x" : "+x") << " end";
    EXPECT_LT(hit, 1.5f);
  }
  const float back = rayHit(*mesh, {9, y, r.roofBack - 1}, {0, 0, 1});  // between two roof posts
  EXPECT_GT(back, 0) << "open at the back under the roof";
  EXPECT_LT(back, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Props, RoofedStandTest,
                         ::testing::Values(Roofed{"stand_side", 76, 8.3f, 12, 1.5f, 10.6f},
                                           Roofed{"stand_end_roofed", 112, 11, 14.5f, 5.5f, 15.6f}),
                         [](const auto& c) { return std::string(c.param.name); });

// Spectators stand on upright risers: drawn on a slope, the crowd shears into
// rainbow streaks when a stand is seen from the side of the pitch.
TEST_F(MeshAssets, TheCrowdIsDrawnOnUprightRisers) {
  for (const char* name : {"stand_end", "stand_end_roofed", "stand_side"}) {
    const auto mesh = tc::Mesh::load(std::string("Meshes/") + name);
    ASSERT_TRUE(mesh);
    const tc::Mesh::Submesh crowd = mesh->submesh(1);  // concrete, crowd, ads[, roof]
    ASSERT_GT(crowd.indexCount, 0u) << name;
    for (uint32_t i = crowd.firstIndex; i < crowd.firstIndex + crowd.indexCount; ++i)
      EXPECT_NEAR(mesh->normals[mesh->indices[i]].y, 0, 1e-4f) << name << ": a crowd face is not upright";
  }
}

INSTANTIATE_TEST_SUITE_P(Props, StadiumMeshesTest, ::testing::ValuesIn(kProps),
                         [](const ::testing::TestParamInfo<Prop>& p) { return std::string(p.param.name); });

}  // namespace
