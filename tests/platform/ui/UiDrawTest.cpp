// The overlay draws canvases over the 3D picture, on desktop GL and on GLES.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/Assets.h"
#include "platform/ui/Ui.h"
#include "tests/platform/render/GlFixture.h"

namespace tc::test {
namespace {

class UiDrawTest : public GlTest, public testing::WithParamInterface<bool> {
 protected:
  bool gles() const override { return GetParam(); }
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    assets::setRoot(TC_BUILD_DIR "/assets");
    Engine::get().addSystem(&input);
    Engine::get().addSystem(&ui::UiSystem::instance());
  }
  void TearDown() override {
    Engine::get().removeSystem(&ui::UiSystem::instance());
    Engine::get().removeSystem(&input);
    ui::UiSystem::instance().forgetPress();
    GlTest::TearDown();
  }
  InputSystem input;
  // Screen pixels of a canvas point (the 320x240 window is a quarter scale: 1280x960 canvas units).
  static glm::ivec2 at(float x, float y) { return {int(x * 0.25f), int(y * 0.25f)}; }
  glm::vec3 pixelAt(float x, float y) const {
    const glm::ivec2 p = at(x, y);
    return pixel(p.x, p.y);
  }
};

TEST_P(UiDrawTest, ImagesBlendInDrawOrderOverThePicture) {
  RenderSettings::skyMode = SkyMode::SolidColor;
  RenderSettings::skyColor = {0, 0, 0};
  ui::Canvas* canvas = ui::createCanvas("Canvas");
  ui::Image* red = ui::createImage("Red", &canvas->gameObject(), "", {1, 0, 0, 1});
  red->rectTransform()->place({0, 0}, {0, 0}, {640, 960});
  ui::Image* blue = ui::createImage("Blue", &canvas->gameObject(), "", {0, 0, 1, 0.5f});
  blue->rectTransform()->place({0, 0}, {320, 0}, {640, 960});
  // A textured image: a 2x2 green and white checker, sampled at its green texel's centre.
  auto checker = Texture::fromPixels(2, 2, {0, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 0, 255});
  checker->filter = Texture::Filter::Point;
  checker->mipmaps = false;
  ui::Image* tex = ui::createImage("Checker", &canvas->gameObject());
  tex->sprite = checker;
  tex->rectTransform()->place({1, 1}, {0, 0}, {400, 400});
  draw();
  expectColor(pixelAt(100, 500), {1, 0, 0});
  expectColor(pixelAt(500, 500), {0.5f, 0, 0.5f}, 0.05f);  // half blue over red
  expectColor(pixelAt(800, 500), {0, 0, 0.5f}, 0.05f);     // half blue over the black sky
  expectColor(pixelAt(1100, 500), {0, 0, 0});
  expectColor(pixelAt(980, 660), {0, 1, 0});  // its bottom-left texel
  expectColor(pixelAt(1180, 660), {1, 1, 1});
  expectColor(pixelAt(1180, 860), {0, 1, 0});

  // A pressed look darkens: hold the pointer on a button made of the red image.
  red->gameObject().addComponent<ui::Button>()->pressedScale = 1;
  Input::press({float(at(100, 500).x), float(at(100, 500).y)});
  draw();
  const glm::vec3 pressed = pixelAt(100, 500);
  EXPECT_LT(pressed.r, 0.9f);
  EXPECT_GT(pressed.r, 0.7f);
  Input::release({float(at(100, 500).x), float(at(100, 500).y)});
  draw();
}

TEST_P(UiDrawTest, TextDrawsItsGlyphs) {
  if (!std::ifstream(assets::file("DejaVuSans", ".ttf"))) GTEST_SKIP() << "the assets are not built";
  RenderSettings::skyMode = SkyMode::SolidColor;
  RenderSettings::skyColor = {0, 0, 0};
  ui::Canvas* canvas = ui::createCanvas("Canvas");
  ui::Text* t = ui::createText("Text", &canvas->gameObject(), "HHHH", 160, {1, 1, 1, 1});
  t->rectTransform()->stretch();
  t->bold = true;
  draw();
  // Somewhere along the middle row the strokes are white, between them black.
  int white = 0, black = 0;
  for (int x = 0; x < width(); ++x) {
    const glm::vec3 c = pixel(x, height() / 2);
    white += c.r > 0.9f;
    black += c.r < 0.1f;
  }
  EXPECT_GT(white, 8);
  EXPECT_GT(black, width() / 2);
}

INSTANTIATE_TEST_SUITE_P(Api, UiDrawTest, testing::Values(false, true),
                         [](const auto& p) { return p.param ? "GLES3" : "GL33"; });

}  // namespace
}  // namespace tc::test
