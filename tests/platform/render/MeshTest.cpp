/*
 * Checks mesh data without drawing it: the built-in primitives, cached bounds, world boxes of
 * renderers, and meshes read from OBJ text and files. The primitive tests run over one table from
 * shapes(), which pairs a mesh with the box it should fill. The winding rule checked there,
 * clockwise from outside in a left-handed world, is the same one the OBJ reader uses to derive
 * missing normals. Bounds are cached in the mesh, so code that edits positions has to call
 * markChanged() before reading them again.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "platform/assets/Assets.h"

namespace tc::test {
namespace {

// A primitive with its expected box. The flat shapes are not convex in this sense: their box's
// centre lies in the surface itself, so "away from the centre" has no meaning for them.
struct Shape {
  const char* name;
  std::shared_ptr<Mesh> mesh;
  glm::vec3 min, max;
  bool convex;  // every face looks away from the centre of its box
};

// Heights are total heights: the 1.85 capsule reaches 0.925 either way. The short capsule asks for
// 0.5, less than its diameter of 1, and comes out as a full sphere of radius 0.5. The cone stands
// on y = 0, while the cylinder is centred.
std::vector<Shape> shapes() {
  return {
      {"box", Mesh::box({2, 1, 4}), {-1, -0.5f, -2}, {1, 0.5f, 2}, true},
      {"sphere", Mesh::sphere(0.5f, 24, 16), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"cylinder", Mesh::cylinder(0.5f, 2, 20), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {"capsule", Mesh::capsule(0.25f, 1.85f, 16, 8), {-0.25f, -0.925f, -0.25f}, {0.25f, 0.925f, 0.25f}, true},
      {"short capsule", Mesh::capsule(0.5f, 0.5f, 8, 4), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {"cone", Mesh::cone(0.5f, 1, 20), {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, true},
      {"plane", Mesh::plane({10, 6}, {5, 3}), {-5, 0, -3}, {5, 0, 3}, false},
      {"quad", Mesh::quad({2, 1}), {-1, -0.5f, 0}, {1, 0.5f, 0}, false},
  };
}

TEST_F(RenderTest, PrimitivesHaveTheirSizeAndWellFormedData) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh& m = *s.mesh;
    const Bounds b = m.bounds();
    expectNear(b.min, s.min, 2e-3f);
    expectNear(b.max, s.max, 2e-3f);
    // One index picks position, normal and uv together, so the three arrays must be equally long.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_GT(m.triangleCount(), 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (const glm::vec2& uv : m.uvs) {
      ASSERT_GE(uv.x, -1e-5f);
      ASSERT_LE(uv.x, 1 + 1e-5f);
      ASSERT_GE(uv.y, -1e-5f);
      ASSERT_LE(uv.y, 1 + 1e-5f);
    }
  }
}

TEST_F(RenderTest, PrimitiveTrianglesAreClockwiseFromOutside) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    const Mesh& m = *s.mesh;
    const glm::vec3 centre = m.bounds().center();
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                      c = m.positions[m.indices[i + 2]];
      // Clockwise seen from the front in our left-handed world: (b - a) x (c - a) points out.
      const glm::vec3 face = glm::cross(b - a, c - a);
      // Checked first, since a zero-area triangle has no direction and would otherwise be reported
      // below as wound the wrong way.
      ASSERT_GT(glm::length(face), 0) << "degenerate triangle " << i / 3;
      // Only the sign of the dot product counts, so the summed corner normals need no scaling to
      // unit length.
      const glm::vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
      ASSERT_GT(glm::dot(face, n), 0) << "triangle " << i / 3 << " winds against its normals";
      if (s.convex) {
        ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f - centre), 0) << "triangle " << i / 3 << " faces in";
      }
    }
  }
  // The flat ones face where they say.
  EXPECT_EQ(Mesh::plane()->normals[0], glm::vec3(0, 1, 0));
  EXPECT_EQ(Mesh::quad()->normals[0], glm::vec3(0, 0, -1));
}

// A grid of 6 x 4 cells has 7 x 5 vertices. The box has 24, four for each of its six faces, so
// that corners stay hard. The 8 x 6 sphere has 9 columns, as the seam is stored twice for its uvs,
// and 96 - 16 = 80 triangles.
TEST_F(RenderTest, PlaneSubdivisionAndTriangleCounts) {
  const struct {
    std::shared_ptr<Mesh> mesh;
    size_t vertices, triangles;
  } cases[] = {
      {Mesh::plane({10, 10}, {1, 1}), 4, 2},
      {Mesh::plane({60, 60}, {6, 4}), 7 * 5, 6 * 4 * 2},
      {Mesh::box(), 24, 12},
      {Mesh::quad(), 4, 2},
      {Mesh::sphere(1, 8, 6), 9 * 7, 8 * 6 * 2 - 2 * 8},  // the pole rows lose their slivers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mesh->name);
    EXPECT_EQ(c.mesh->positions.size(), c.vertices);
    EXPECT_EQ(c.mesh->triangleCount(), c.triangles);
  }
}

TEST_F(RenderTest, BoundsFollowEditsOnlyAfterMarkChanged) {
  auto m = Mesh::box();
  const uint64_t v = m->version();
  // Also fills the cache; without this read the check after the edit would compute the box afresh
  // and see 5.
  EXPECT_NEAR(m->bounds().max.x, 0.5f, 1e-6f);
  m->positions[0] = {5, 0, 0};
  EXPECT_NEAR(m->bounds().max.x, 0.5f, 1e-6f);  // cached until told
  m->markChanged();
  EXPECT_GT(m->version(), v);
  EXPECT_NEAR(m->bounds().max.x, 5, 1e-6f);
  Mesh empty;
  // With no positions the box has zero size instead of being inside out.
  EXPECT_EQ(empty.bounds().size(), glm::vec3(0));
}

// At yaw 45 the half sizes 1 and 0.25 both add to x and z: (1 + 0.25) / sqrt(2), about 0.88. In
// the parent case yaw 90 takes the child's local +x to -z, so its centre is at z = 10 - 1 = 9; the
// half length 1 now runs along z, giving 8 to 10, and the y scale of 2 doubles the half height to
// 1.
TEST_F(RenderTest, RendererBoundsAreTheWorldBoxUnderTheTransform) {
  auto* parent = GameObject::create("Frame");
  auto* go = GameObject::create("Zone", parent);
  auto* r = go->addComponent<MeshRenderer>(Mesh::box({2, 1, 0.5f}), Material::create());
  const struct {
    const char* name;
    glm::vec3 parentPos, parentEuler, position, euler, scale;
    glm::vec3 min, max;
  } cases[] = {
      {"identity", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {-1, -0.5f, -0.25f}, {1, 0.5f, 0.25f}},
      {"moved", {0, 0, 0}, {0, 0, 0}, {3, 2, 1}, {0, 0, 0}, {1, 1, 1}, {2, 1.5f, 0.75f}, {4, 2.5f, 1.25f}},
      {"scaled", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {-2, -1.5f, -1}, {2, 1.5f, 1}},
      {"yaw 90", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {-0.25f, -0.5f, -1}, {0.25f, 0.5f, 1}},
      {"yaw 45 grows the box",
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {0, 45, 0},
       {1, 1, 1},
       {-1.25f / std::sqrt(2.0f), -0.5f, -1.25f / std::sqrt(2.0f)},
       {1.25f / std::sqrt(2.0f), 0.5f, 1.25f / std::sqrt(2.0f)}},
      {"parent turned and moved",
       {0, 0, 10},
       {0, 90, 0},
       {1, 0, 0},
       {0, 0, 0},
       {1, 2, 1},
       {-0.25f, -1, 8},
       {0.25f, 1, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All five values are set on each pass, so no pose carries over from the case before.
    parent->transform().setPosition(c.parentPos);
    parent->transform().setEulerAngles(c.parentEuler);
    go->transform().setLocalPosition(c.position);
    go->transform().setLocalEulerAngles(c.euler);
    go->transform().setLocalScale(c.scale);
    const Bounds b = r->bounds();
    expectNear(b.min, c.min);
    expectNear(b.max, c.max);
  }
  // Bounds read the simulation pose, not a drawing override.
  go->transform().setRenderOverride(glm::translate(glm::mat4(1), glm::vec3(100, 0, 0)));
  // The last case's box ends at x = 0.25, so a bound near 100 could only come from the override.
  EXPECT_LT(r->bounds().max.x, 50);
  // No mesh: an empty box at the object.
  r->mesh = nullptr;
  expectNear(r->bounds().center(), go->transform().position());
  EXPECT_EQ(r->bounds().size(), glm::vec3(0));
}

TEST_F(RenderTest, BoundsHelpersContainAndIntersect) {
  const Bounds b{{0, 0, 0}, {2, 2, 2}};
  EXPECT_TRUE(b.contains({1, 1, 1}));
  // Points on the surface count as inside.
  EXPECT_TRUE(b.contains({2, 0, 0}));
  EXPECT_FALSE(b.contains({2.01f, 1, 1}));
  EXPECT_TRUE(b.intersects({{1, 1, 1}, {3, 3, 3}}));
  // A gap on one axis is enough: x is 0.5 apart here, though y and z overlap.
  EXPECT_FALSE(b.intersects({{2.5f, 0, 0}, {3, 1, 1}}));
  Bounds e{{1, 1, 1}, {1, 1, 1}};
  // Grows each axis by itself: x moves the minimum to -1, y the maximum to 3, and z stays.
  e.encapsulate({-1, 3, 1});
  expectNear(e.min, {-1, 1, 1});
  expectNear(e.max, {1, 3, 1});
  expectNear(b.center(), {1, 1, 1});
  expectNear(b.extents(), {1, 1, 1});
}

// ---- OBJ ------------------------------------------------------------------------

TEST_F(RenderTest, ObjReadsPositionsUvsNormalsAndSubmeshes) {
  // Indices count from 1, and -1 is the latest vertex, so with four vertices -4, -3, -2 mean 1, 2,
  // 3. Both g and usemtl start a submesh, but the g before the first face adds no empty one: the
  // count is 2.
  const char* text =
      "# two squares, each its own group\n"
      "v 0 0 0\nv 0 1 0\nv 1 1 0\nv 1 0 0\n"
      "vt 0 0\nvt 0 1\nvt 1 1\nvt 1 0\n"
      "vn 0 0 -1\n"
      "g front\n"
      "f 1/1/1 2/2/1 3/3/1 4/4/1\n"  // a quad: fanned into two triangles
      "usemtl other\n"
      "f -4//1 -3//1 -2//1\n";  // negative indices count back
  std::string error;
  auto m = Mesh::parseObj(text, &error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->triangleCount(), 3u);
  ASSERT_EQ(m->submeshCount(), 2u);
  EXPECT_EQ(m->submesh(0).indexCount, 6u);
  EXPECT_EQ(m->submesh(1).firstIndex, 6u);
  EXPECT_EQ(m->submesh(1).indexCount, 3u);
  // Corners that share v/vt/vn share a vertex; the second face has no uvs, so new ones.
  EXPECT_EQ(m->positions.size(), 4u + 3u);
  // Vertices are numbered in the order corners first use them, so index 2 is the corner 3/3/1.
  EXPECT_EQ(m->uvs[2], glm::vec2(1, 1));
  EXPECT_EQ(m->normals[0], glm::vec3(0, 0, -1));
  expectNear(m->bounds().max, {1, 1, 0});
}

TEST_F(RenderTest, ObjWithoutNormalsGetsThemFromClockwiseFaces) {
  // Clockwise seen from -z: the face looks toward -z.
  auto m = Mesh::parseObj("v 0 0 0\nv 0 1 0\nv 1 0 0\nf 1 2 3\n");
  ASSERT_TRUE(m);
  // (b - a) x (c - a) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
  expectNear(m->normals[0], {0, 0, -1});
  EXPECT_EQ(m->submeshCount(), 1u);
}

// Bad text gives a null mesh and a reason in the error string, not a partial mesh. Indices are
// checked against what was declared: corner 4 with three vertices fails, and so does uv 5 with no
// vt lines.
TEST_F(RenderTest, ObjRejectsMalformedText) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"v 0 0\n", "v needs x y z"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "out of range"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "three corners"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 x 3\n", "bad face corner"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/5 2 3\n", "out of range"},
      {"v 0 0 0\n", "no faces"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Mesh::parseObj(c.text, &error), nullptr) << c.text;
    EXPECT_THAT(error, testing::HasSubstr(c.why)) << c.text;
  }
}

TEST_F(RenderTest, MeshLoadReadsAssetsAndIsNullWhenMissing) {
  // The asset root is shared by the whole process, so it is put back at the end.
  const std::string before = assets::root();
  // The process id keeps test runs going on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("tc_render_mesh_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Meshes");
  // The temporary stream closes at the end of the statement, so the file is complete before load()
  // reads it.
  std::ofstream(dir / "Meshes" / "tri.obj") << "v 0 0 0\nv 0 1 0\nv 1 0 0\nf 1 2 3\n";
  std::ofstream(dir / "Meshes" / "bad.obj") << "f 1 2 3\n";
  assets::setRoot(dir.string());
  log::Capture capture;
  auto m = Mesh::load("Meshes/tri");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "Meshes/tri");
  EXPECT_EQ(m->triangleCount(), 1u);
  EXPECT_EQ(Mesh::load("Meshes/none"), nullptr);
  EXPECT_EQ(Mesh::load("Meshes/bad"), nullptr);
  // The good mesh logs nothing. A missing file is a warning and a malformed one an error, in the
  // order of the calls; load() adds the .obj ending itself.
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0].level, log::Level::Warning);
  EXPECT_THAT(capture.lines()[0].text, testing::HasSubstr("Meshes/none.obj"));
  EXPECT_EQ(capture.lines()[1].level, log::Level::Error);
  EXPECT_THAT(capture.lines()[1].text, testing::HasSubstr("Meshes/bad.obj"));
  assets::setRoot(before);
  std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, RecalculatedNormalsAreAreaWeightedAndUnit) {
  auto m = Mesh::box();
  // A copy, because the mesh's own normals are cleared next.
  const auto want = m->normals;
  m->normals.clear();
  m->recalculateNormals();
  ASSERT_EQ(m->normals.size(), want.size());
  // Box faces share no vertices, so nothing is averaged across an edge and the flat face normals
  // must come back.
  for (size_t i = 0; i < want.size(); ++i) expectNear(m->normals[i], want[i]);
}

}  // namespace
}  // namespace tc::test
