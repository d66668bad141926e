#include "GlFixture.h"

namespace tc::test {
namespace {

constexpr glm::vec3 kSky{0.2f, 0.4f, 0.8f};

// Every picture is checked on desktop GL 3.3 core and on GLES 3.0, as on the phones.
class GlRenderTest : public GlTest, public testing::WithParamInterface<bool> {
 protected:
  bool gles() const override { return GetParam(); }
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(epoxy_is_desktop_gl(), !GetParam());
    RenderSettings::skyMode = SkyMode::SolidColor;
    RenderSettings::skyColor = kSky;
  }
  std::shared_ptr<Material> unlit(glm::vec4 c) { return Material::create("Unlit/Texture", c); }
};

TEST_P(GlRenderTest, RedBoxInFrontOfTheCameraOnTheSky) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  addMesh(Mesh::box(), unlit({1, 0, 0, 1}), {0, 0, 5});
  draw();
  expectColor(pixel(width() / 2, height() - 2), kSky);
  expectColor(centre(), {1, 0, 0});
  // Lit, the box's face toward the light is mostly red.
  auto* light = GameObject::create("Sun");
  light->transform().setEulerAngles({30, 20, 0});
  light->addComponent<Light>();
  destroy(GameObject::find("Mesh"));
  addMesh(Mesh::box(), Material::create("Diffuse", {1, 0, 0, 1}), {0, 0, 5});
  draw();
  const glm::vec3 c = centre();
  EXPECT_GT(c.r, 0.4f);
  EXPECT_LT(c.g, 0.05f);
  EXPECT_LT(c.b, 0.05f);
  expectColor(pixel(2, height() - 2), kSky);
}

TEST_P(GlRenderTest, BoxOnPlusXIsOnTheRightAndPlusYAtTheTop) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  addMesh(Mesh::box(glm::vec3(1.5f)), unlit({1, 0, 0, 1}), {3, 0, 8});
  addMesh(Mesh::box(glm::vec3(1.5f)), unlit({0, 1, 0, 1}), {0, 2.5f, 8});
  draw();
  const glm::vec3 red = Camera::main()->worldToScreenPoint({3, 0, 8});
  const glm::vec3 green = Camera::main()->worldToScreenPoint({0, 2.5f, 8});
  EXPECT_GT(red.x, width() * 0.6f);
  EXPECT_GT(green.y, height() * 0.6f);
  expectColor(pixel(int(red.x), int(red.y)), {1, 0, 0});
  expectColor(pixel(width() - int(red.x), int(red.y)), kSky);  // nothing mirrored on the left
  expectColor(pixel(int(green.x), int(green.y)), {0, 1, 0});
  expectColor(pixel(int(green.x), height() - int(green.y)), kSky);
}

TEST_P(GlRenderTest, OnlyFrontFacesDrawUnlessDoubleSided) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  // A quad faces -z, toward this camera; turned half round it shows its back.
  auto* front = addMesh(Mesh::quad(glm::vec2(2)), unlit({1, 0, 0, 1}), {-1.2f, 0, 5});
  auto* back = addMesh(Mesh::quad(glm::vec2(2)), unlit({0, 1, 0, 1}), {1.2f, 0, 5});
  back->transform().setEulerAngles({0, 180, 0});
  draw();
  const glm::vec3 f = Camera::main()->worldToScreenPoint(front->transform().position());
  const glm::vec3 b = Camera::main()->worldToScreenPoint(back->transform().position());
  expectColor(pixel(int(f.x), int(f.y)), {1, 0, 0});
  expectColor(pixel(int(b.x), int(b.y)), kSky);
  back->material()->doubleSided = true;
  draw();
  expectColor(pixel(int(b.x), int(b.y)), {0, 1, 0});
}

TEST_P(GlRenderTest, NearerSurfacesHideFartherOnesWhateverTheOrder) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  addMesh(Mesh::box(), unlit({0, 1, 0, 1}), {0, 0, 4});
  addMesh(Mesh::box(glm::vec3(3)), unlit({1, 0, 0, 1}), {0, 0, 9});
  draw();
  expectColor(centre(), {0, 1, 0});
}

TEST_P(GlRenderTest, TransparentAndAdditiveBlendOverWhatIsBehind) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  RenderSettings::skyColor = {0, 0, 1};
  auto glass = Material::create("Unlit/Transparent", {1, 0, 0, 1});
  glass->setColor("_TintColor", {1, 1, 1, 0.5f});  // alpha = tint.a x colour.a x texture.a
  addMesh(Mesh::quad(glm::vec2(2)), glass, {0, 0, 3});
  draw();
  expectColor(centre(), {0.5f, 0, 0.5f}, 0.04f);
  // Additive adds its colour (scaled by alpha) to the picture behind.
  RenderSettings::skyColor = {0.2f, 0.2f, 0.2f};
  glass->setShader("Particles/Additive");
  glass->color = {0.5f, 0.25f, 0, 1};
  glass->setColor("_TintColor", {1, 1, 1, 1});
  draw();
  expectColor(centre(), {0.7f, 0.45f, 0.2f}, 0.04f);
  // A transparent surface behind an opaque one stays hidden.
  addMesh(Mesh::box(glm::vec3(0.5f)), unlit({0, 1, 0, 1}), {0, 0, 2});
  draw();
  expectColor(centre(), {0, 1, 0});
}

TEST_P(GlRenderTest, TransparentSurfacesDrawFarToNear) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  RenderSettings::skyColor = {0, 0, 0};
  auto nearGlass = Material::create("Transparent/Diffuse", {1, 0, 0, 0.5f});
  auto farGlass = Material::create("Unlit/Transparent", {0, 1, 0, 0.5f});
  // Created near first: drawing in creation order would put green over red.
  addMesh(Mesh::quad(glm::vec2(2)), Material::create("Unlit/Transparent", {1, 0, 0, 0.5f}), {0, 0, 3});
  addMesh(Mesh::quad(glm::vec2(2)), farGlass, {0, 0, 6});
  draw();
  // Far green first (0, .5, 0), then near red over it: (.5, .25, 0).
  expectColor(centre(), {0.5f, 0.25f, 0}, 0.04f);
}

TEST_P(GlRenderTest, TextureUvsAreNotMirroredAndOffsetShifts) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  // Left texel red, right texel green; bottom row first.
  auto tex = Texture::fromPixels(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
  tex->filter = Texture::Filter::Point;
  tex->mipmaps = false;
  auto m = unlit({1, 1, 1, 1});
  m->mainTexture = tex;
  addMesh(Mesh::quad(glm::vec2(2)), m, {0, 0, 2});
  draw();
  expectColor(pixel(width() / 2 - 20, height() / 2), {1, 0, 0});
  expectColor(pixel(width() / 2 + 20, height() / 2), {0, 1, 0});
  m->mainTextureOffset = {0.5f, 0};  // repeat wraps the halves round
  draw();
  expectColor(pixel(width() / 2 - 20, height() / 2), {0, 1, 0});
  expectColor(pixel(width() / 2 + 20, height() / 2), {1, 0, 0});
  // Changed pixels upload again.
  tex->setPixels({0, 0, 255, 255, 0, 0, 255, 255});
  draw();
  expectColor(centre(), {0, 0, 1});
}

TEST_P(GlRenderTest, FogBlendsDistantSurfacesIntoItsColour) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  addMesh(Mesh::box(glm::vec3(20)), unlit({1, 0, 0, 1}), {0, 0, 60});
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0, 1, 0};
  RenderSettings::fogStartDistance = 0;
  RenderSettings::fogEndDistance = 100;
  RenderSettings::fogDensity = 0.01f;
  // The face is 50 m away: half fog when linear, 0.39 exponential, 0.22 squared, so
  // a mode drawn with another's formula shows.
  for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
    SCOPED_TRACE(int(mode));
    RenderSettings::fogMode = mode;
    draw();
    expectColor(centre(), glm::mix(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), RenderSettings::fogFactor(50)), 0.04f);
  }
  RenderSettings::fogStartDistance = 60;  // linear fog starts past the face: none on it
  RenderSettings::fogMode = FogMode::Linear;
  draw();
  expectColor(centre(), {1, 0, 0});
  RenderSettings::fog = false;
  draw();
  expectColor(centre(), {1, 0, 0});
}

TEST_P(GlRenderTest, CastersDarkenTheGroundUnderThem) {
  RenderSettings::shadowCenter = {0, 0, 0};
  Camera* cam = makeCamera({0, 10, -0.01f}, {0, 0, 0});  // looking straight down
  auto ground = addMesh(Mesh::plane(glm::vec2(20)), Material::create("Diffuse", {0.5f, 0.5f, 0.5f, 1}), {0, 0, 0});
  auto* caster = addMesh(Mesh::box(glm::vec3(2)), Material::create("Diffuse", {1, 1, 1, 1}), {0, 2, 0});
  caster->castShadows = true;
  caster->transform().setLocalScale({1, 0.1f, 1});
  auto* sun = GameObject::create("Sun");
  sun->transform().setEulerAngles({60, 0, 0});  // down, leaning toward +z
  sun->addComponent<Light>()->shadowStrength = 1;
  draw();
  // The shadow falls along the light: from y=2 down a 60 degree slope, 1.15 m toward +z,
  // so z from 0.15 to 2.15; the camera sees past the slab's edge from z = 1.3 on.
  const glm::vec3 inShadow = cam->worldToScreenPoint({0, 0, 1.7f});
  const glm::vec3 inSun = cam->worldToScreenPoint({0, 0, -3});
  const glm::vec3 dark = pixel(int(inShadow.x), int(inShadow.y));
  const glm::vec3 bright = pixel(int(inSun.x), int(inSun.y));
  EXPECT_LT(dark.r, bright.r * 0.75f) << "shadowed " << dark.r << " lit " << bright.r;
  const int casterCalls = Renderer::stats().shadowDrawCalls;
  EXPECT_EQ(casterCalls, 1);  // the ground does not cast
  // Not receiving: the ground is lit the same under the caster.
  ground->receiveShadows = false;
  draw();
  expectColor(pixel(int(inShadow.x), int(inShadow.y)), bright, 0.03f);
  // No light with shadows: no shadow pass at all.
  ground->receiveShadows = true;
  sun->getComponent<Light>()->shadows = false;
  draw();
  EXPECT_EQ(Renderer::stats().shadowDrawCalls, 0);
  expectColor(pixel(int(inShadow.x), int(inShadow.y)), bright, 0.03f);
}

TEST_P(GlRenderTest, StatsCountWhatWasDrawnAndSkipWhatIsOutOfView) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  auto box = Mesh::box();
  auto m = unlit({1, 0, 0, 1});
  addMesh(box, m, {0, 0, 5});
  addMesh(box, m, {1, 0, 6});
  addMesh(box, m, {0, 0, -5});              // behind the camera
  addMesh(Mesh::sphere(), m, {0, 0, 600});  // past the far plane
  auto* hidden = addMesh(box, m, {-1, 0, 5});
  hidden->gameObject().setActive(false);
  draw();
  const Renderer::Stats s = Renderer::stats();
  EXPECT_EQ(s.cameras, 1);
  EXPECT_EQ(s.drawCalls, 1 + 2);   // sky and two boxes
  EXPECT_EQ(s.triangles, 1 + 24);  // the sky is one big triangle
}

TEST_P(GlRenderTest, SeveralMaterialsDrawTheirSubmeshes) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  // Two quads side by side, each its own submesh.
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{-2, -1, 0}, {-2, 1, 0}, {0, 1, 0}, {0, -1, 0}, {0, -1, 0}, {0, 1, 0}, {2, 1, 0}, {2, -1, 0}};
  mesh->indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  mesh->submeshes = {{0, 6}, {6, 6}};
  mesh->markChanged();
  auto* r = addMesh(mesh, nullptr, {0, 0, 4});
  r->setSharedMaterials({unlit({1, 0, 0, 1}), unlit({0, 0, 1, 1})});
  draw();
  const Camera* cam = Camera::main();
  const glm::vec3 left = cam->worldToScreenPoint({-1, 0, 4}), right = cam->worldToScreenPoint({1, 0, 4});
  expectColor(pixel(int(left.x), int(left.y)), {1, 0, 0});
  expectColor(pixel(int(right.x), int(right.y)), {0, 0, 1});
  EXPECT_EQ(Renderer::stats().drawCalls, 1 + 2);
}

TEST_P(GlRenderTest, CamerasDrawByDepthIntoTheirViewports) {
  Camera* left = makeCamera();
  left->rect = {0, 0, 0.5f, 1};
  left->clearFlags = CameraClear::SolidColor;
  left->clearColor = {1, 0, 0, 1};
  Camera* right = makeCamera();
  right->rect = {0.5f, 0, 0.5f, 1};
  right->clearFlags = CameraClear::SolidColor;
  right->clearColor = {0, 1, 0, 1};
  // Drawn last by depth though created first: a full-screen camera that keeps the picture.
  Camera* top = makeCamera({0, 0, 0}, {0, 0, 1});
  top->depth = 5;
  top->clearFlags = CameraClear::DepthOnly;
  left->depth = 1;
  right->depth = 2;
  addMesh(Mesh::box(glm::vec3(0.2f)), unlit({0, 0, 1, 1}), {0, 0, 3});
  draw();
  expectColor(pixel(10, height() / 2), {1, 0, 0});
  expectColor(pixel(width() - 10, height() / 2), {0, 1, 0});
  expectColor(centre(), {0, 0, 1});
  EXPECT_EQ(Renderer::stats().cameras, 3);
}

TEST_P(GlRenderTest, SkyGradientRunsFromHorizonToTop) {
  RenderSettings::skyMode = SkyMode::Gradient;
  RenderSettings::skyTopColor = {0, 0, 1};
  RenderSettings::skyHorizonColor = {1, 1, 1};
  RenderSettings::skyBottomColor = {0, 0, 0};
  Camera* cam = makeCamera({0, 0, 0}, {0, 0, 1});
  draw();
  // Each pixel shows the sky along the ray through its centre.
  for (int y : {0, height() / 4, height() / 2, height() / 2 + 3, height() - 1}) {
    SCOPED_TRACE(testing::Message() << "row " << y);
    const Ray ray = cam->screenPointToRay({width() * 0.5f + 0.5f, float(y) + 0.5f});
    expectColor(pixel(width() / 2, y), RenderSettings::skyColorAt(ray.direction), 0.03f);
  }
  EXPECT_LT(pixel(width() / 2, height() - 1).r, 0.7f);  // bluer toward the top
  EXPECT_LT(pixel(width() / 2, 0).b, 0.7f);             // darker below the horizon
}

TEST_P(GlRenderTest, TrailsAndParticlesDraw) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  RenderSettings::skyColor = {0, 0, 0};
  auto* mover = GameObject::create("Trail");
  auto* trail = mover->addComponent<TrailRenderer>();
  trail->time = 10;
  trail->startWidth = trail->endWidth = 0.5f;
  trail->startColor = trail->endColor = {1, 0, 0, 1};
  for (int i = 0; i <= 10; ++i) {
    mover->transform().setPosition({-2 + 0.4f * float(i), 0, 5});
    draw();
  }
  const glm::vec3 mid = Camera::main()->worldToScreenPoint({0, 0, 5});
  expectColor(pixel(int(mid.x), int(mid.y)), {1, 0, 0}, 0.05f);
  EXPECT_GT(Renderer::stats().triangles, 1);

  auto* sparks = GameObject::create("Sparks");
  sparks->transform().setPosition({0, 1.5f, 5});
  auto* e = sparks->addComponent<ParticleEmitter>();
  e->startSpeed = 0;
  e->gravity = glm::vec3(0);
  e->startSize = 1;
  e->sizeRandom = 0;
  e->spinSpeed = 0;
  e->colors = {{0, 1, 0, 1}};
  e->emit(1);
  draw();
  const glm::vec3 at = Camera::main()->worldToScreenPoint({0, 1.5f, 5});
  EXPECT_GT(pixel(int(at.x), int(at.y)).g, 0.8f);
}

TEST_P(GlRenderTest, OverlaysRunAfterThePictureWithTheScreenSize) {
  makeCamera();
  int calls = 0, seenW = 0, seenH = 0;
  glm::vec3 under(0);
  const int id = Renderer::addOverlay([&](int w, int h) {
    ++calls;
    seenW = w, seenH = h;
    under = pixel(w / 2, h / 2);  // the 3D picture is already there
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  });
  draw();
  Renderer::removeOverlay(id);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenW, width());
  EXPECT_EQ(seenH, height());
  expectColor(under, kSky);
  expectColor(pixel(5, 5), {1, 0, 1});
  draw();
  EXPECT_EQ(calls, 1);
}

// A white slab turned 12 degrees on the sky: with edge smoothing its slanted edge
// passes through in-between shades, without it every pixel is slab or sky. Flat
// areas either side keep their colour exactly.
TEST_P(GlRenderTest, SlantedEdgesAreSmoothedAndFlatAreasKept) {
  makeCamera({0, 0, 0}, {0, 0, 1});
  auto* slab = addMesh(Mesh::quad(glm::vec2(3)), unlit({1, 1, 1, 1}), {1.5f, 0, 6});
  slab->transform().setEulerAngles({0, 0, 12});
  auto shadesBetween = [&] {
    const int rows = 40;
    std::vector<unsigned char> p(size_t(width()) * rows * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, height() / 2 - rows / 2, width(), rows, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    int between = 0;
    for (size_t i = 0; i < p.size(); i += 4) {
      const glm::vec3 c = glm::vec3(p[i], p[i + 1], p[i + 2]) / 255.0f;
      between += glm::length(c - kSky) > 0.02f && glm::length(c - glm::vec3(1)) > 0.02f;
    }
    return between;
  };
  draw();
  const int smoothed = shadesBetween();
  EXPECT_GT(smoothed, 30) << "one or more per row along the edge";
  expectColor(pixel(width() / 8, height() / 2), kSky, 0.005f);
  expectColor(pixel(int(Camera::main()->worldToScreenPoint({1.5f, 0, 6}).x), height() / 2), glm::vec3(1), 0.005f);

  Engine::get().removeSystem(renderer.get());
  renderer.reset();
  Renderer::Options sharp;
  sharp.smoothEdges = false;
  renderer = std::make_unique<Renderer>(sharp);
  Engine::get().addSystem(renderer.get());
  draw();
  EXPECT_EQ(shadesBetween(), 0);
}

INSTANTIATE_TEST_SUITE_P(Api, GlRenderTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Gles30" : "Gl33"; });

}  // namespace
}  // namespace tc::test
