// Anchored layout from the 1280x720 reference at several screen sizes.
#include <gtest/gtest.h>

#include "platform/render/Render.h"
#include "tests/platform/ui/UiFixture.h"

namespace tc::ui::test {
namespace {

class LayoutTest : public UiTest {};

// Compares corners with y pointing up, so min is the bottom-left. It serves both pixel rectangles
// and canvas-unit ones; the tolerance absorbs rounding from scales such as 1.5.
void expectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.max.x, max.x, 1e-3f);
  EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

struct ScreenCase {
  int width, height;
  float scale;  // pixels per canvas unit, by the smaller ratio
};

// One canvas is laid out again for each size, so nothing may linger from the size before. At
// 2560x1080 the ratios are 2 and 1.5, and the smaller one wins. The upright sizes are measured
// against the reference turned to 720x1280, which is why 720x1280 has scale 1.
TEST_F(LayoutTest, AnchoredElementsFollowTheScreenScale) {
  const ScreenCase cases[] = {{1280, 720, 1.0f}, {1920, 1080, 1.5f}, {2560, 1080, 1.5f},
                              {720, 1280, 1.0f}, {1080, 1920, 1.5f}, {640, 360, 0.5f}};
  Canvas* canvas = createCanvas("Canvas");
  // Top-left corner button, 20 units in, 56 units a side.
  RectTransform* corner = createElement("Corner", &canvas->gameObject());
  // place() puts both anchors and the pivot at the given point, so the offset runs from the
  // canvas's top-left corner to the button's own: 20 to 76 across, and 76 to 20 below the top.
  corner->place({0, 1}, {20, -20}, {56, 56});
  // A bar stretched along the bottom with 10-unit margins, 40 units high.
  RectTransform* bar = createElement("Bar", &canvas->gameObject());
  bar->setAnchors({0, 0}, {1, 0});
  bar->pivot = {0.5f, 0};
  // Each offset counts from its own anchor: 10 in from the left and bottom, then 10 back from the
  // right and 50 up from the bottom.
  bar->setOffsets({10, 10}, {-10, 50});
  // Centred box with a child filling its right half.
  RectTransform* box = createElement("Box", &canvas->gameObject());
  box->sizeDelta = {200, 100};
  RectTransform* half = createElement("Half", &box->gameObject());
  half->setAnchors({0.5f, 0}, {1, 1});
  half->setOffsets({0, 0}, {0, 0});

  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    canvas->layout(c.width, c.height);
    const float s = c.scale, w = float(c.width), h = float(c.height);
    EXPECT_FLOAT_EQ(canvas->scale(), s);
    expectRect(corner->screenRect(), {20 * s, h - 76 * s}, {76 * s, h - 20 * s});
    expectRect(bar->screenRect(), {10 * s, 10 * s}, {w - 10 * s, 50 * s});
    expectRect(box->screenRect(), {w / 2 - 100 * s, h / 2 - 50 * s}, {w / 2 + 100 * s, h / 2 + 50 * s});
    expectRect(half->screenRect(), {w / 2, h / 2 - 50 * s}, {w / 2 + 100 * s, h / 2 + 50 * s});
    // Canvas units stay those of the reference along the limiting side.
    expectRect(corner->rect(), {20, canvas->size().y - 76}, {76, canvas->size().y - 20});
  }
}

// A portrait placement replaces the element's own values only during an upright layout. Children
// follow the parent's resulting rectangle whether or not they have a portrait placement
// themselves.
TEST_F(LayoutTest, APortraitPlacementHoldsWhileTheCanvasIsTallerThanWide) {
  Canvas* canvas = createCanvas("Canvas");
  // A side column in landscape that becomes a bottom strip upright.
  RectTransform* column = createElement("Column", &canvas->gameObject());
  column->place({1, 0.5f}, {-20, 0}, {300, 600});
  // The last margin is the top one: 1280 - 1000 leaves the strip's upper edge at 280.
  column->portrait = RectTransform::Placement::stretched(10, 10, 10, 1000);
  RectTransform* inside = createElement("Inside", &column->gameObject());  // no portrait of its own
  inside->stretch(5, 5, 5, 5);
  RectTransform* plain = createElement("Plain", &canvas->gameObject());
  plain->place({0, 0}, {0, 0}, {50, 50});

  for (int turn = 0; turn < 2; ++turn) {  // and back again: the landscape values are kept
    canvas->layout(1280, 720);
    EXPECT_FALSE(canvas->portrait());
    // Anchored at the right edge's middle, the column ends at 1280 - 20 = 1260 and starts 300
    // further left; vertically it spans 360 plus and minus 300.
    expectRect(column->screenRect(), {960, 60}, {1260, 660});
    expectRect(inside->screenRect(), {965, 65}, {1255, 655});
    canvas->layout(720, 1280);
    EXPECT_TRUE(canvas->portrait());
    expectRect(column->screenRect(), {10, 10}, {710, 280});
    expectRect(inside->screenRect(), {15, 15}, {705, 275});
    expectRect(plain->screenRect(), {0, 0}, {50, 50});
  }
  // The last layout was upright, so the landscape anchor must have survived it unchanged.
  EXPECT_EQ(column->anchorMin, glm::vec2(1, 0.5f));
}

// Against 1280x720, a 2560x720 screen has ratios 2 and 1. Shrink takes the smaller and Expand the
// larger, while MatchWidthOrHeight blends from width at 0 to height at 1. At 2560x360 the ratios
// are 2 and 0.5, whose logarithms cancel out to give 1.
TEST_F(LayoutTest, ScaleModes) {
  struct Case {
    ScaleMode mode;
    ScreenMatch match;
    float matchWidthOrHeight;
    bool swapInPortrait;
    int width, height;
    float scale;
  } cases[] = {
      {ScaleMode::ConstantPixelSize, ScreenMatch::Shrink, 0, true, 1920, 1080, 2.0f},  // constantScaleFactor 2
      {ScaleMode::ScaleWithScreenSize, ScreenMatch::Shrink, 0, true, 2560, 720, 1.0f},
      {ScaleMode::ScaleWithScreenSize, ScreenMatch::Expand, 0, true, 2560, 720, 2.0f},
      {ScaleMode::ScaleWithScreenSize, ScreenMatch::MatchWidthOrHeight, 0, true, 2560, 720, 2.0f},
      {ScaleMode::ScaleWithScreenSize, ScreenMatch::MatchWidthOrHeight, 1, true, 2560, 720, 1.0f},
      // Halfway in log space: the geometric mean of 2 and 0.5.
      {ScaleMode::ScaleWithScreenSize, ScreenMatch::MatchWidthOrHeight, 0.5f, true, 2560, 360, 1.0f},
      // Portrait without swapping the reference: 720 / 1280 across.
      {ScaleMode::ScaleWithScreenSize, ScreenMatch::Shrink, 0, false, 720, 1280, 0.5625f},
  };
  for (const Case& c : cases) {
    Canvas* canvas = createCanvas("Canvas");
    canvas->scaleMode = c.mode;
    canvas->constantScaleFactor = 2;
    canvas->screenMatch = c.match;
    canvas->matchWidthOrHeight = c.matchWidthOrHeight;
    canvas->swapReferenceInPortrait = c.swapInPortrait;
    // scaleFor takes the screen size directly, so no layout is needed first.
    EXPECT_NEAR(canvas->scaleFor({float(c.width), float(c.height)}), c.scale, 1e-5f) << c.width << "x" << c.height;
  }
}

TEST_F(LayoutTest, OffsetsAndPivotRoundTrip) {
  Canvas* canvas = createCanvas("Canvas");
  RectTransform* r = createElement("R", &canvas->gameObject());
  // The horizontal anchors are apart and the vertical ones coincide, so one axis stretches and the
  // other has a fixed size of 40. The off-centre pivot must not leak into the offsets read back.
  r->setAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
  r->pivot = {0, 1};
  r->setOffsets({-5, -30}, {15, 10});
  EXPECT_EQ(r->offsetMin(), glm::vec2(-5, -30));
  EXPECT_EQ(r->offsetMax(), glm::vec2(15, 10));
  canvas->layout(1280, 720);
  // A quarter and three quarters of 1280 are 320 and 960; both vertical anchors sit at 360.
  expectRect(r->screenRect(), {320 - 5, 360 - 30}, {960 + 15, 360 + 10});
}

TEST_F(LayoutTest, ScaleShrinksAboutThePivotAndCarriesToChildren) {
  Canvas* canvas = createCanvas("Canvas");
  RectTransform* parent = createElement("P", &canvas->gameObject());
  parent->place({0, 0}, {100, 100}, {200, 100});  // pivot at its bottom-left corner
  // The pivot stays at (100, 100) while 200x100 units shrink to 100x50 pixels. The child's 10-unit
  // margins shrink as well, to 5, giving 105 to 195 across and 105 to 145 up.
  parent->scale = glm::vec2(0.5f);
  RectTransform* child = createElement("C", &parent->gameObject());
  child->stretch(10, 10, 10, 10);
  canvas->layout(1280, 720);
  expectRect(parent->screenRect(), {100, 100}, {200, 150});
  expectRect(child->screenRect(), {105, 105}, {195, 145});
  EXPECT_FLOAT_EQ(child->pixelsPerUnit(), 0.5f);
}

TEST_F(LayoutTest, InactiveElementsAreNeitherDrawnNorHit) {
  Canvas* canvas = createCanvas("Canvas");
  Image* shown = createImage("Shown", &canvas->gameObject());
  Image* hidden = createImage("Hidden", &canvas->gameObject());
  // Centred and 400 wide, the hidden image would reach x = 840 and so cover the probe at 790,
  // which the shown image does not reach. Only the hidden one could answer there.
  hidden->rectTransform()->sizeDelta = {400, 400};
  hidden->gameObject().setActive(false);
  canvas->layout(1280, 720);
  ASSERT_EQ(canvas->drawOrder().size(), 1u);
  EXPECT_EQ(canvas->drawOrder()[0], shown);
  EXPECT_EQ(canvas->raycast({640 + 150, 360}), nullptr);
  EXPECT_EQ(canvas->raycast({640, 360}), shown);
}

TEST_F(LayoutTest, CameraSpaceCanvasCoversItsCameraViewport) {
  GameObject* camObject = GameObject::create("Camera");
  Camera* cam = camObject->addComponent<Camera>();
  cam->rect = {0.5f, 0, 0.5f, 1};  // the right half
  Canvas* canvas = createCanvas("Canvas");
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  // The viewport is 640x720, taller than wide. With the reference turned, the scale would be 720 /
  // 1280 = 0.5625; unturned it is 640 / 1280 = 0.5.
  canvas->swapReferenceInPortrait = false;
  RectTransform* r = createElement("R", &canvas->gameObject());
  r->stretch();
  canvas->layout(1280, 720);
  // Screen rectangles are in whole-screen pixels, so the viewport's left edge appears as 640 and
  // not 0.
  expectRect(r->screenRect(), {640, 0}, {1280, 720});
  EXPECT_FLOAT_EQ(canvas->scale(), 0.5f);
}

}  // namespace
}  // namespace tc::ui::test
