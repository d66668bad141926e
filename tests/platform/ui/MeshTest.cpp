// The meshes graphics make: colours, plain and 9-slice images, texts, and the
// mesh-effect hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/assets/Assets.h"
#include "platform/render/Render.h"
#include "tests/platform/ui/UiFixture.h"

namespace tc::ui::test {
namespace {

class MeshTest : public UiTest {
 protected:
  // The base fixture has to be up before a canvas can be created in it.
  void SetUp() override {
    UiTest::SetUp();
    canvas = createCanvas("Canvas");
  }
  Canvas* canvas = nullptr;
};

// Opaque white, four bytes per pixel. The tests here depend only on its width and height.
std::shared_ptr<Texture> blank(int w, int h) {
  return Texture::fromPixels(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255));
}

// Reduces vertex coordinates to the distinct grid lines of a mesh. Sorting comes first because
// std::unique compares neighbours only. Values within 0.001 merge into the smallest of them, and
// the callers then compare that survivor exactly.
std::vector<float> sortedUnique(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return std::abs(a - b) < 1e-3f; }), v.end());
  return v;
}

TEST(ColorTest, LerpAndConversions) {
  const Color32 black{0, 0, 0, 255}, white{255, 255, 255, 255};
  struct Case {
    float t;
    Color32 expected;
  } cases[] = {{0, black}, {1, white}, {0.5f, {127, 127, 127, 255}}, {-3, black}, {4, white}};
  for (const Case& c : cases) EXPECT_EQ(Color32::lerp(black, white, c.t), c.expected) << c.t;
  EXPECT_EQ(Color32::fromVec4({1, 0, 0.5f, 2}), (Color32{255, 0, 128, 255}));
  EXPECT_EQ(hexColor(0xFF000080), glm::vec4(1, 0, 0, 128.0f / 255.0f));
}

// A quad shares four vertices between two triangles, while the stream writes out three per
// triangle. Entry 4 is d, the corner that the first triangle leaves out. Reading the stream back
// doesn't merge the repeats, so 6 vertices remain for the same 2 triangles.
TEST(MeshBuilderTest, TriangleStreamRoundTrip) {
  MeshBuilder m;
  UiVertex a{{0, 0}}, b{{0, 1}}, c{{1, 1}}, d{{1, 0}};
  m.addQuad(a, b, c, d);
  std::vector<UiVertex> stream;
  m.getTriangleStream(stream);
  ASSERT_EQ(stream.size(), 6u);
  EXPECT_EQ(stream[0].position, a.position);
  EXPECT_EQ(stream[2].position, c.position);
  EXPECT_EQ(stream[4].position, d.position);
  m.clear();
  m.addTriangleStream(stream);
  EXPECT_EQ(m.triangleCount(), 2u);
  EXPECT_EQ(m.vertexCount(), 6u);
}

TEST_F(MeshTest, SimpleImageIsOneQuadWithItsColourAndUvRect) {
  Image* img = createImage("Image", &canvas->gameObject(), "", glm::vec4(1, 0, 0, 1));
  img->rectTransform()->place({0, 0}, {10, 20}, {100, 50});
  img->uvRect = {0.5f, 0, 0.5f, 1};
  canvas->layout(1920, 1080);
  MeshBuilder m;
  img->buildMesh(m);
  ASSERT_EQ(m.vertexCount(), 4u);
  // At 1920x1080 the scale is 1.5, so (10, 20) becomes (15, 30) and the far corner (110, 70)
  // becomes (165, 105). Vertex 0 is the bottom-left corner and vertex 2 the top-right.
  EXPECT_EQ(m.vertices()[0].position, glm::vec2(15, 30));
  EXPECT_EQ(m.vertices()[2].position, glm::vec2(165, 105));
  EXPECT_EQ(m.vertices()[0].uv, glm::vec2(0.5f, 0));
  // uvRect holds a position and a size, not two corners: 0.5 + 0.5 = 1 on the right.
  EXPECT_EQ(m.vertices()[2].uv, glm::vec2(1, 1));
  for (const UiVertex& v : m.vertices()) EXPECT_EQ(v.color, (Color32{255, 0, 0, 255}));
}

TEST_F(MeshTest, PreserveAspectFitsTheSpriteInside) {
  Image* img = createImage("Image", &canvas->gameObject());
  img->sprite = blank(64, 32);
  img->preserveAspect = true;
  img->rectTransform()->place({0, 0}, {0, 0}, {100, 100});
  // Moves the pivot after place() has put it in the corner, so the box is centred on the screen's
  // origin. The 2:1 sprite then fills the width of 100 and takes 50 of the height, from -25 to 25.
  img->rectTransform()->pivot = glm::vec2(0.5f);
  canvas->layout(1280, 720);
  MeshBuilder m;
  img->buildMesh(m);
  ASSERT_EQ(m.vertexCount(), 4u);
  EXPECT_EQ(m.vertices()[0].position, glm::vec2(-50, -25));
  EXPECT_EQ(m.vertices()[2].position, glm::vec2(50, 25));
}

// Nine quads meet at four grid lines per axis, so the distinct coordinates describe the whole
// mesh. A border of 24 texture pixels times 0.5 gives 12 units on screen, whereas the texture
// coordinates stay at 24 / 96 = 0.25 and 0.75 however far the corners shrink.
TEST_F(MeshTest, SlicedImageKeepsItsCornersAndShrinksThemToFit) {
  Image* img = createImage("Image", &canvas->gameObject());
  img->sprite = blank(96, 96);
  img->type = Image::Type::Sliced;
  img->border = glm::vec4(24);
  img->borderScale = 0.5f;  // 12-unit corners
  img->rectTransform()->place({0, 0}, {0, 0}, {200, 100});
  struct Case {
    int width, height;
    glm::vec2 size;
    // In the third case two 12-unit corners need 24 units but only 16 are there. Both axes shrink
    // by 16 / 24, giving 8, and the two inner horizontal lines meet at y = 8, so ys has three
    // entries.
    std::vector<float> xs, ys;
  } cases[] = {
      {1280, 720, {200, 100}, {0, 12, 188, 200}, {0, 12, 88, 100}},
      {1920, 1080, {200, 100}, {0, 18, 282, 300}, {0, 18, 132, 150}},  // corners scale with the screen
      {1280, 720, {200, 16}, {0, 8, 192, 200}, {0, 8, 16}},            // too low: corners shrink together
  };
  for (const Case& c : cases) {
    img->rectTransform()->sizeDelta = c.size;
    canvas->layout(c.width, c.height);
    MeshBuilder m;
    img->buildMesh(m);
    std::vector<float> xs, ys, us;
    for (const UiVertex& v : m.vertices()) {
      xs.push_back(v.position.x);
      ys.push_back(v.position.y);
      us.push_back(v.uv.x);
    }
    EXPECT_EQ(sortedUnique(xs), c.xs);
    EXPECT_EQ(sortedUnique(ys), c.ys);
    EXPECT_EQ(sortedUnique(us), (std::vector<float>{0, 0.25f, 0.75f, 1}));
  }
  img->fillCenter = false;
  img->rectTransform()->sizeDelta = {200, 100};
  canvas->layout(1280, 720);
  MeshBuilder m;
  img->buildMesh(m);
  // Eight quads are left without the centre, each with four vertices of its own.
  EXPECT_EQ(m.vertexCount(), 8u * 4u);
}

// Paints every vertex one colour; counts its calls.
class Paint : public MeshEffect {
 public:
  Color32 colour{1, 2, 3, 4};
  int calls = 0;
  // Recolours the vertices in place, so it relies on the graphic having filled the mesh before the
  // effect runs.
  void ModifyMesh(MeshBuilder& mesh) override {
    ++calls;
    for (UiVertex& v : mesh.vertices()) v.color = colour;
  }
};

TEST_F(MeshTest, MeshEffectsRewriteTheMeshWhenActive) {
  Image* img = createImage("Image", &canvas->gameObject(), "", glm::vec4(1));
  auto* paint = img->gameObject().addComponent<Paint>();
  canvas->layout(1280, 720);
  MeshBuilder m;
  img->buildMesh(m);
  EXPECT_EQ(paint->calls, 1);
  for (const UiVertex& v : m.vertices()) EXPECT_EQ(v.color, paint->colour);
  paint->setEnabled(false);
  // The builder is reused without a clear. Vertex 0 turning white again shows that buildMesh
  // replaces the old, painted contents instead of adding to them.
  img->buildMesh(m);
  EXPECT_EQ(paint->calls, 1);
  EXPECT_EQ(m.vertices()[0].color, (Color32{255, 255, 255, 255}));
}

class TextMeshTest : public MeshTest {
 protected:
  void SetUp() override {
    MeshTest::SetUp();
    // The root has to be set before assets::file can look up the font. If the font can't be
    // opened, the skip inside SetUp keeps the test body from running.
    assets::setRoot(TC_BUILD_DIR "/assets");
    if (!std::ifstream(assets::file("DejaVuSans", ".ttf"))) GTEST_SKIP() << "the assets are not built";
  }
  // The rectangle covers 100 to 500 across and 100 to 180 up at scale 1. The positions expected by
  // the alignment tests come from these edges and the centre (300, 140).
  Text* text(const std::string& s, TextAnchor align) {
    Text* t = createText("Text", &canvas->gameObject(), s, 24, glm::vec4(1), align);
    t->rectTransform()->place({0, 0}, {100, 100}, {400, 80});
    return t;
  }
  static Rect bounds(const MeshBuilder& m) {
    // Starts inside out so that the first vertex sets both corners. A mesh without vertices
    // returns this inverted rectangle, whose width is negative.
    Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const UiVertex& v : m.vertices()) {
      r.min = glm::min(r.min, v.position);
      r.max = glm::max(r.max, v.position);
    }
    return r;
  }
};

TEST_F(TextMeshTest, OneQuadPerVisibleGlyphFromTheAtlas) {
  Text* t = text("Same spot", TextAnchor::MiddleCenter);
  canvas->layout(1280, 720);
  MeshBuilder m;
  t->buildMesh(m);
  // "Same spot" has eight letters, each a quad of two triangles.
  EXPECT_EQ(m.triangleCount(), 8u * 2u);  // the space has no quad
  ASSERT_TRUE(t->mainTexture());
  for (const UiVertex& v : m.vertices()) {
    EXPECT_GE(v.uv.x, 0);
    EXPECT_LE(v.uv.x, 1);
    EXPECT_GE(v.uv.y, 0);
    EXPECT_LE(v.uv.y, 1);
  }
  const Rect b = bounds(m);
  EXPECT_NEAR(b.center().x, 300, 3);  // centred in 100..500
  // Looser than the horizontal check because the quads follow the letters' shapes, and the p
  // reaches below the baseline.
  EXPECT_NEAR(b.center().y, 140, 6);
  EXPECT_GT(b.width(), 80);
  EXPECT_LT(b.width(), 140);
}

TEST_F(TextMeshTest, AlignmentPlacesTheTextInItsRectangle) {
  struct Case {
    TextAnchor anchor;
    // Only the edge or centre that the anchor fixes is checked. Row 1 has no vertical check, so
    // MiddleRight is tested on its right edge alone.
    int column, row;  // 0 left/top, 1 centre, 2 right/bottom
  } cases[] = {{TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleRight, 2, 1}, {TextAnchor::LowerCenter, 1, 2}};
  for (const Case& c : cases) {
    Text* t = text("Hx", c.anchor);
    canvas->layout(1280, 720);
    MeshBuilder m;
    t->buildMesh(m);
    const Rect b = bounds(m);
    if (c.column == 0) {
      EXPECT_NEAR(b.min.x, 100, 4);
    }
    if (c.column == 1) {
      EXPECT_NEAR(b.center().x, 300, 4);
    }
    if (c.column == 2) {
      EXPECT_NEAR(b.max.x, 500, 4);
    }
    if (c.row == 0) {
      EXPECT_NEAR(b.max.y, 180, 8);
    }
    if (c.row == 2) {
      EXPECT_NEAR(b.min.y, 100, 8);
    }
    destroy(&t->gameObject());
    frame();
  }
}

TEST_F(TextMeshTest, TextScalesWithTheScreenAndOutlinesAddCopies) {
  Text* t = text("Kick", TextAnchor::MiddleCenter);
  canvas->layout(1280, 720);
  MeshBuilder small, big;
  t->buildMesh(small);
  canvas->layout(1920, 1080);
  t->buildMesh(big);
  // The allowance is needed because glyphs at 24 and 36 pixels may come from different atlases,
  // whose measurements needn't be exact multiples.
  EXPECT_NEAR(bounds(big).width() / bounds(small).width(), 1.5f, 0.08f);
  EXPECT_NE(t->mainTexture(), nullptr);
  t->outlineWidth = 1;
  t->shadowOffset = {0, -1};
  MeshBuilder outlined;
  t->buildMesh(outlined);
  // Compared with big, not small, because the canvas is still laid out at 1920x1080. One shadow,
  // eight outline copies and the text itself make ten sets of quads.
  EXPECT_EQ(outlined.vertexCount(), big.vertexCount() * 10);  // shadow, 8 outline copies, text
  const glm::vec2 size = t->preferredSize();
  EXPECT_GT(size.x, 30);
  EXPECT_GT(size.y, 20);
}

// Text that grows frame by frame (a popup) shares one big atlas, its glyphs scaled
// from it: its width still follows the size, with the atlas's proportions.
TEST_F(TextMeshTest, GrowingTextSharesOneAtlasAndKeepsItsProportions) {
  Text* t = text("GOAL", TextAnchor::MiddleCenter);
  canvas->layout(1280, 720);
  std::vector<float> widths;
  std::shared_ptr<Texture> atlas;
  for (float size = 51; size <= 60; size += 1) {
    t->fontSize = size;
    MeshBuilder m;
    t->buildMesh(m);
    ASSERT_TRUE(t->mainTexture());
    // Holding the first atlas by shared_ptr keeps it alive, so a later texture can't reuse its
    // address and pass as the same one.
    if (!atlas) atlas = t->mainTexture();
    EXPECT_EQ(t->mainTexture(), atlas) << size << " px baked an atlas of its own";
    // Dividing by the font size leaves a ratio that should stay constant from 51 to 60; the check
    // below allows it to drift by 4% from the first.
    widths.push_back(bounds(m).width() / size);
  }
  for (float w : widths) EXPECT_NEAR(w, widths.front(), 0.04f * widths.front());
  t->fontSize = 24;  // small text keeps an atlas of its own size
  MeshBuilder m;
  t->buildMesh(m);
  EXPECT_NE(t->mainTexture(), atlas);
}

}  // namespace
}  // namespace tc::ui::test
