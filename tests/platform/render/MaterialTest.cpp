/*
 * Checks how a Material turns a shader name into blend mode, tint and queue, and how a
 * MeshRenderer goes from shared materials to copies of its own; nothing is drawn. An unknown name
 * leaves the material usable as Diffuse with a logged warning, so log output is part of the
 * result. In the renderer tests the order of calls matters: material() and materials() look like
 * getters, but the first call swaps the renderer's shared material for a copy.
 */
#include "RenderFixture.h"

namespace tc::test {
namespace {

TEST_F(RenderTest, ShaderNamesResolveAndUnknownOnesFallBackWithOneLine) {
  const struct {
    const char* name;
    bool lit;
    BlendMode blend;
    bool tinted;
    int queue;
  } cases[] = {
      {"Diffuse", true, BlendMode::Opaque, false, RenderQueue::Geometry},
      {"Transparent/Diffuse", true, BlendMode::Alpha, true, RenderQueue::Transparent},
      {"Unlit/Texture", false, BlendMode::Opaque, false, RenderQueue::Geometry},
      {"Unlit/Transparent", false, BlendMode::Alpha, true, RenderQueue::Transparent},
      {"Particles/Additive", false, BlendMode::Additive, true, RenderQueue::Transparent},
  };
  // Opened before the loop, so the emptiness check after it covers all the known names: none of
  // them may log.
  log::Capture capture;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Material m;
    m.setShader(c.name);
    EXPECT_EQ(m.shader(), c.name);
    EXPECT_EQ(m.shaderInfo().lit, c.lit);
    EXPECT_EQ(m.shaderInfo().blend, c.blend);
    EXPECT_EQ(m.shaderInfo().tinted, c.tinted);
    EXPECT_EQ(m.renderQueue(), c.queue);
    EXPECT_EQ(m.transparent(), c.blend != BlendMode::Opaque);
    ASSERT_NE(Material::findShader(c.name), nullptr);
  }
  EXPECT_TRUE(capture.lines().empty());
  // Ties the table to the registry: a shader added without a row here fails the test.
  EXPECT_EQ(Material::shaderNames().size(), std::size(cases));

  for (const char* unknown : {"Legacy Shaders/Bumped", "diffuse", ""}) {
    capture.clear();
    // Starts from a shader other than the fallback, so ending on Diffuse proves that setShader
    // replaced the old one instead of keeping it.
    Material m("Unlit/Texture");
    m.setShader(unknown);
    EXPECT_EQ(m.shader(), "Diffuse") << unknown;
    ASSERT_EQ(capture.lines().size(), 1u) << unknown;
    EXPECT_EQ(capture.lines()[0].level, log::Level::Warning);
    // The quotes make the empty name testable: the line must hold '' then, while a search for the
    // bare name would match any text.
    std::string quoted = "'";
    quoted.append(unknown).append("'");
    EXPECT_THAT(capture.lines()[0].text, testing::HasSubstr(quoted));
    EXPECT_EQ(Material::findShader(unknown), nullptr);
  }
}

TEST_F(RenderTest, NamedColoursAndTheMainColour) {
  Material m("Particles/Additive");
  EXPECT_FALSE(m.hasColor("_TintColor"));
  EXPECT_EQ(m.getColor("_TintColor"), glm::vec4(1));  // absent reads as white: no effect
  m.setColor("_TintColor", {0.5f, 0.25f, 1, 0.3f});
  EXPECT_TRUE(m.hasColor("_TintColor"));
  EXPECT_EQ(m.getColor("_TintColor"), glm::vec4(0.5f, 0.25f, 1, 0.3f));
  m.setColor("_TintColor", {0, 0, 0, 1});  // overwrites, does not add
  EXPECT_EQ(m.getColor("_TintColor"), glm::vec4(0, 0, 0, 1));
  // "_Color" is the main colour, both ways.
  EXPECT_TRUE(m.hasColor("_Color"));
  m.setColor("_Color", {1, 0, 0, 1});
  EXPECT_EQ(m.color, glm::vec4(1, 0, 0, 1));
  m.color = {0, 1, 0, 0.5f};
  EXPECT_EQ(m.getColor("_Color"), glm::vec4(0, 1, 0, 0.5f));
  // Copies carry every property.
  m.mainTextureOffset = {0.25f, 0.5f};
  m.setRenderQueue(3100);
  const Material copy = m;
  EXPECT_EQ(copy.getColor("_TintColor"), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(copy.mainTextureOffset, glm::vec2(0.25f, 0.5f));
  EXPECT_EQ(copy.renderQueue(), 3100);
  EXPECT_EQ(copy.shader(), "Particles/Additive");
  // -1 removes the override of 3100, and the queue comes from the shader again.
  m.setRenderQueue(-1);
  EXPECT_EQ(m.renderQueue(), RenderQueue::Transparent);
}

TEST_F(RenderTest, SharedMaterialIsSharedUntilARendererAsksForItsOwn) {
  auto shared = Material::create("Diffuse", {1, 1, 1, 1});
  auto mesh = Mesh::box();
  auto* a = GameObject::create("a")->addComponent<MeshRenderer>(mesh, shared);
  auto* b = GameObject::create("b")->addComponent<MeshRenderer>(mesh, shared);
  EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
  shared->color = {0, 0, 1, 1};  // both see an edit of the shared one
  EXPECT_EQ(b->sharedMaterial()->color, glm::vec4(0, 0, 1, 1));

  auto own = a->material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->color, glm::vec4(0, 0, 1, 1));  // a copy, with the shared one's values
  EXPECT_EQ(a->material(), own);                 // made once
  EXPECT_EQ(a->sharedMaterial(), own);           // and what a now draws with
  own->color = {1, 0, 0, 1};
  EXPECT_EQ(shared->color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(b->sharedMaterial(), shared);

  // Setting a shared material again drops the copy; the next material() copies anew.
  a->setSharedMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared);
  // This call makes the new copy. The test still holds the old one, so its address cannot be
  // reused and comparing pointers is reliable.
  EXPECT_NE(a->material(), own);
  EXPECT_NE(a->material(), shared);

  // A renderer with none gets a Diffuse of its own.
  auto* c = GameObject::create("c")->addComponent<MeshRenderer>();
  // Read before material(), which would give this renderer one.
  EXPECT_EQ(c->sharedMaterial(), nullptr);
  EXPECT_EQ(c->material()->shader(), "Diffuse");
}

TEST_F(RenderTest, SeveralMaterialsMapToSubmeshes) {
  auto one = Mesh::box();
  auto two = Mesh::box();
  two->submeshes = {{0, 18}, {18, 18}};
  auto m0 = Material::create(), m1 = Material::create(), m2 = Material::create();
  auto* r = GameObject::create("r")->addComponent<MeshRenderer>();
  r->setSharedMaterials({m0, m1, m2});
  // Material i draws submesh i, held at the last one when there are more materials than submeshes:
  // with two submeshes, material 2 maps to 1.
  const struct {
    std::shared_ptr<Mesh> mesh;
    size_t want[3];
  } cases[] = {{one, {0, 0, 0}}, {two, {0, 1, 1}}};
  for (const auto& c : cases) {
    r->mesh = c.mesh;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r->submeshFor(i), c.want[i]) << "material " << i;
  }
  EXPECT_EQ(two->submesh(1).firstIndex, 18u);
  EXPECT_EQ(two->submesh(5).indexCount, 0u);  // past the end: nothing
  // Without a split the one range spans the whole box: 12 triangles of 3 indices.
  EXPECT_EQ(one->submesh(0).indexCount, 36u);

  // materials() gives this renderer its own copy of each.
  auto own = r->materials();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_NE(own[0], m0);
  EXPECT_NE(own[2], m2);
  // A second call returns the same copies, and they have taken the place of the shared ones.
  EXPECT_EQ(r->materials(), own);
  EXPECT_EQ(r->sharedMaterials(), own);
}

}  // namespace
}  // namespace tc::test
