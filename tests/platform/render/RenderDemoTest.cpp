// A demo scene for looking at the picture and timing the renderer. It runs only
// when TC_RENDER_DEMO names a folder for its screenshots, under a display:
//   TC_RENDER_DEMO=/tmp/demo xvfb-run -a build/tests/test_render --gtest_filter='RenderDemo*'
// It prints frames per second and checks nothing about time.
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "GlFixture.h"

namespace tc::test {
namespace {

// Both tests share this window, and the base fixture supplies the window, draw() and addMesh().
// Vsync is turned off so that swapping buffers need not wait for the display, which would cap the
// measured rate.
class RenderDemo : public GlTest {
 protected:
  glm::ivec2 windowSize() const override { return {1280, 720}; }
  bool vsync() const override { return false; }
  void SetUp() override {
    // The skip returns before the base SetUp, so a normal test run opens no window here and the
    // test body does not run. googletest still calls TearDown after a skip, so TearDown must cope
    // with a SetUp that stopped at this line.
    if (!std::getenv("TC_RENDER_DEMO")) GTEST_SKIP() << "set TC_RENDER_DEMO to a folder to run the demo";
    GlTest::SetUp();
  }
  void save(const std::string& name) {
    const int w = width(), h = height();
    // Four bytes a pixel: 1280 x 720 x 4 is 3,686,400. The casts come before the multiplication so
    // that it is done in size_t, not int.
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
    // Rows are packed without padding, to match the stride of w * 4 bytes given to the PNG writer
    // below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // OpenGL returns the bottom row first and a PNG starts with the top one, so without the flip
    // the picture would be upside down. The setting is global to stb and stays on after this call.
    stbi_flip_vertically_on_write(1);
    const std::string path = std::string(std::getenv("TC_RENDER_DEMO")) + "/" + name;
    // The writer returns 0 when it cannot write. It creates no folders, so the one named by the
    // variable must already exist.
    EXPECT_NE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4), 0) << path;
    std::printf("wrote %s\n", path.c_str());
  }
  // Frames per second over `seconds` of wall time, each frame finished on the GPU.
  double measure(double seconds) {
    // One frame is drawn and finished before the clock starts, to keep first-use work such as
    // uploads out of the measurement.
    draw();
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    int n = 0;
    double elapsed = 0;
    while (elapsed < seconds) {
      draw();
      SDL_GL_SwapWindow(window());
      ++n;
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The GPU may still have queued work when the loop ends, so wait for it and read the clock
    // again. 300 frames that take 3.1 s in the end give 96.8 a second, not 100.
    glFinish();
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return n / elapsed;
  }
  static std::shared_ptr<Texture> checker(glm::u8vec3 a, glm::u8vec3 b, int cells) {
    const int size = 64;
    std::vector<uint8_t> px;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Integer division turns a pixel position into a cell number. With 2 cells, x = 31 falls
        // in cell 0 and x = 32 in cell 1. An even sum of the two cell numbers takes b, an odd one
        // a, so the pixel at (0, 0) has colour b.
        const glm::u8vec3 c = ((x * cells / size + y * cells / size) % 2) ? a : b;
        px.insert(px.end(), {c.r, c.g, c.b, 255});
      }
    return Texture::fromPixels(size, size, px);
  }
};

TEST_F(RenderDemo, PitchWithGoalBoxesShadowsFogAndGlass) {
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  // With a linear ramp the goal, about 22 units from the camera, is clear, while the stand 62
  // units away gets about (62 - 30) / 110 = 29% fog.
  RenderSettings::fogStartDistance = 30;
  RenderSettings::fogEndDistance = 140;
  RenderSettings::shadowCenter = {0, 0, -10};
  auto* camGo = GameObject::create("Main Camera");
  camGo->setTag("MainCamera");
  camGo->transform().setPosition({0, 2.5f, -22});
  camGo->transform().lookAt({0, 1, 0});
  camGo->addComponent<Camera>();
  auto* sun = GameObject::create("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  sun->addComponent<Light>();

  auto grass = Material::create("Diffuse", {0.6f, 0.9f, 0.5f, 1});
  // The number of cells must be even for the pattern to repeat without a seam: with 3, the last
  // and the first cell would have the same colour and meet.
  grass->mainTexture = checker({60, 140, 50}, {80, 160, 60}, 2);
  grass->mainTextureScale = {30, 30};
  addMesh(Mesh::plane(glm::vec2(200), glm::ivec2(4)), grass, {0, 0, 0}, "Ground");
  // The goal: posts at x = +-3.66, bar at 2.44.
  auto white = Material::create("Diffuse", {1, 1, 1, 1});
  // The centres lie one radius outside the goal's inner edge: 3.72 - 0.06 = 3.66.
  for (float x : {-3.72f, 3.72f}) {
    auto* post = addMesh(Mesh::cylinder(0.06f, 2.5f, 12), white, {x, 1.25f, 0}, "Post");
    post->castShadows = true;
  }
  // The length reaches the outer faces of both posts: 2 x 3.72 + 2 x 0.06 = 7.56. The underside is
  // at 2.5 - 0.06 = 2.44. A cylinder stands upright, so it is turned 90 degrees about z to lie
  // across.
  auto* bar = addMesh(Mesh::cylinder(0.06f, 7.56f, 12), white, {0, 2.5f, 0}, "Bar");
  bar->transform().setEulerAngles({0, 0, 90});
  bar->castShadows = true;
  auto net = Material::create("Transparent/Diffuse", {1, 1, 1, 0.35f});
  net->doubleSided = true;
  auto* back = addMesh(Mesh::quad({7.44f, 2.5f}), net, {0, 1.25f, 2}, "Net");
  back->transform().setEulerAngles({0, 180, 0});
  // Red on +x (must show on the right), blue on -x, a ball, a capsule "player", a cone.
  auto* red = addMesh(Mesh::box(glm::vec3(1.5f)), Material::create("Diffuse", {0.9f, 0.15f, 0.1f, 1}), {7, 0.75f, -6});
  red->castShadows = true;
  auto* blue =
      addMesh(Mesh::box(glm::vec3(1.5f)), Material::create("Diffuse", {0.15f, 0.3f, 0.9f, 1}), {-7, 0.75f, -6});
  blue->castShadows = true;
  // A centre height of half the shape's size rests it on the ground: 0.16 for this radius, 0.75
  // for the 1.5 boxes, 0.925 for the 1.85 capsule.
  auto* ball = addMesh(Mesh::sphere(0.16f), Material::create("Diffuse", {1, 1, 1, 1}), {0, 0.16f, -14}, "Ball");
  ball->castShadows = true;
  auto* player = addMesh(Mesh::capsule(0.25f, 1.85f), Material::create("Diffuse", {0.95f, 0.8f, 0.1f, 1}),
                         {-1.5f, 0.925f, -9}, "Player");
  player->castShadows = true;
  auto* cone = addMesh(Mesh::cone(0.3f, 0.8f), Material::create("Diffuse", {1, 0.5f, 0, 1}), {3, 0, -12}, "Cone");
  cone->castShadows = true;
  auto glass = Material::create("Unlit/Transparent", {0.3f, 1, 1, 1});
  glass->setColor("_TintColor", {1, 1, 1, 0.4f});
  // Stands between the camera at z = -22 and the cone at z = -12, so the cone is seen through the
  // pane and the blending shows.
  addMesh(Mesh::box({2, 2, 0.1f}), glass, {2, 1, -16}, "Glass");
  for (int i = 0; i < 30; ++i)
    addMesh(Mesh::box({4, 3, 2}), Material::create("Diffuse", {0.5f, 0.5f, 0.55f, 1}),
            {-60 + 4.2f * float(i), 1.5f, 40}, "Stand");
  auto* trailGo = GameObject::create("Trail");
  auto* trail = trailGo->addComponent<TrailRenderer>();
  trail->time = 5;
  trail->startColor = {1, 1, 0.3f, 1};
  // The object is drawn after every move so that the trail can follow it along the path. t runs
  // from 0 to 1, and the height 0.3 + 5t(1 - t) makes an arc that peaks near 1.55 halfway.
  for (int i = 0; i < 20; ++i) {
    const float t = float(i) / 19.0f;
    trailGo->transform().setPosition({-4 + 6 * t, 0.3f + 2.5f * t * (1 - t) * 2, -14 + 10 * t});
    draw();
  }
  auto* confetti = GameObject::create("Confetti");
  confetti->transform().setPosition({4, 0.2f, -10});
  confetti->transform().setEulerAngles({-80, 0, 0});
  auto* e = confetti->addComponent<ParticleEmitter>();
  e->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0.5f, 1, 1}, {1, 1, 0, 1}};
  e->material = Material::create("Unlit/Transparent");
  e->startSize = 0.15f;
  e->emit(200);
  // All 200 particles are emitted at once; these frames give them time to spread before the
  // screenshot.
  for (int i = 0; i < 20; ++i) draw();
  save("demo_pitch.png");
  // Copied before the close-up is drawn, so the figures printed at the end belong to the wide
  // view.
  const Renderer::Stats s = Renderer::stats();
  // Close up on the player, the ball and the post to look at the shadows.
  camGo->transform().setPosition({-3, 3, -16});
  camGo->transform().lookAt({-1, 0.5f, -9});
  draw();
  save("demo_shadows.png");
  std::printf("demo: %d draw calls, %d triangles, %d shadow draws, %d shadow triangles\n", s.drawCalls, s.triangles,
              s.shadowDrawCalls, s.shadowTriangles);
}

// Times the same scene twice, first without shadows and then with every sphere casting one, so the
// gap between the two rates shows what the shadows cost.
TEST_F(RenderDemo, DrawRateOfTenThousandLitTriangles) {
  auto* camGo = GameObject::create("Main Camera");
  camGo->transform().setPosition({0, 6, -16});
  camGo->transform().lookAt({0, 0, 4});
  camGo->addComponent<Camera>();
  auto* sun = GameObject::create("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  auto* light = sun->addComponent<Light>();
  RenderSettings::shadowCenter = {0, 0, 0};
  RenderSettings::fog = true;
  addMesh(Mesh::plane(glm::vec2(60)), Material::create("Diffuse", {0.4f, 0.7f, 0.3f, 1}), {0, 0, 0}, "Ground");
  // 25 x 5 spheres of 80 triangles each (8 segments, 6 rings): 10,000, with 2 for the ground.
  auto sphere = Mesh::sphere(0.5f, 8, 6);
  // Two caps of 8 triangles and four bands of 16 make 80. If the mesh builder changes, the test
  // stops here rather than time a different load from the one its name promises.
  ASSERT_EQ(sphere->triangleCount(), 80u);
  auto m = Material::create("Diffuse", {0.9f, 0.9f, 0.9f, 1});
  std::vector<MeshRenderer*> balls;
  // Centres run from x = -12 to 12 and from z = -2 to 6. With a radius of 0.5 and a step of 1,
  // neighbours along x just touch.
  for (int i = 0; i < 25; ++i)
    for (int j = 0; j < 5; ++j)
      balls.push_back(addMesh(sphere, m, {-12 + 1.0f * float(i), 0.5f, -2 + 2.0f * float(j)}));
  draw();
  const Renderer::Stats s = Renderer::stats();
  std::printf("lit triangles a frame: %d in %d draw calls\n", s.triangles, s.drawCalls);
  light->shadows = false;
  std::printf("1280x720, no shadows: %.1f frames per second\n", measure(3));
  light->shadows = true;
  for (auto* b : balls) b->castShadows = true;
  // This draw makes the statistics include the shadow pass before the next statement. C++ does not
  // fix the order in which printf's arguments are evaluated, so stats() may be read before
  // measure() has drawn anything.
  draw();
  std::printf("1280x720, all casting (%d shadow triangles): %.1f frames per second\n",
              Renderer::stats().shadowTriangles, measure(3));
  save("demo_rate.png");
}

}  // namespace
}  // namespace tc::test
