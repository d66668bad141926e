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
    {"stand_end_roofed", 4, 14, 15.5f, 0, 250},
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

class StadiumMeshesTest : public ::testing::TestWithParam<Prop> {
 protected:
  void SetUp() override {
    tc::log::setQuiet(true);
    tc::assets::setRoot(TC_BUILD_DIR "/assets");
  }
};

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

INSTANTIATE_TEST_SUITE_P(Props, StadiumMeshesTest, ::testing::ValuesIn(kProps),
                         [](const ::testing::TestParamInfo<Prop>& p) { return std::string(p.param.name); });

}  // namespace
