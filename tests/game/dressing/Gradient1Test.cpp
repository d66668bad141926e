// The UI gradient on a rectangle, on an empty list, and through the mesh hook.
#include <gtest/gtest.h>

#include "game/dressing/Gradient1.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

using tc::ui::Color32;
using tc::ui::UiVertex;

// Checks that Gradient1 recolours vertices by their height alone: the lowest take bottomColor, the
// highest topColor, and those between a linear mix. The first tests call ModifyVertices on
// hand-made lists; the last lets Image::buildMesh reach the component, so the colours it checks
// come through the mesh hook. Both constants differ in every channel, alpha included, so a swapped
// end or a skipped channel shows up.
const Color32 kTop{250, 200, 40, 255}, kBottom{10, 20, 120, 128};

TEST(Gradient1Test, RectangleTakesBottomAndTopColoursAndDropsItsOwn) {
  Gradient1 g;
  g.topColor = kTop;
  g.bottomColor = kBottom;
  const Color32 own{1, 2, 3, 4};
  std::vector<UiVertex> list;
  // Two triangles of a rectangle from y = 10 to y = 50, plus a vertex halfway up.
  for (glm::vec2 p : {glm::vec2(0, 10), glm::vec2(0, 50), glm::vec2(80, 50), glm::vec2(80, 50), glm::vec2(80, 10),
                      glm::vec2(0, 10), glm::vec2(40, 30)})
    list.push_back({p, own, p / 100.0f});
  const std::vector<UiVertex> before = list;
  g.ModifyVertices(list);
  for (size_t i = 0; i < list.size(); ++i) {
    const float y = list[i].position.y;
    // The middle vertex is at (30 - 10) / (50 - 10) = 0.5 of the height. The list's own alpha of 4
    // must not be multiplied in.
    const Color32 want = y == 50 ? kTop : y == 10 ? kBottom : Color32::lerp(kBottom, kTop, 0.5f);
    EXPECT_EQ(list[i].color, want) << i;
    EXPECT_EQ(list[i].position, before[i].position);
    EXPECT_EQ(list[i].uv, before[i].uv);
  }
}

TEST(Gradient1Test, EmptyListAndFlatList) {
  Gradient1 g;
  std::vector<UiVertex> empty;
  g.ModifyVertices(empty);
  EXPECT_TRUE(empty.empty());
  // All three share y = 7, so the height is 0 and cannot be divided by; bottomColor is expected.
  std::vector<UiVertex> flat(3, UiVertex{{5, 7}, {9, 9, 9, 9}});
  g.bottomColor = kBottom;
  g.ModifyVertices(flat);
  for (const UiVertex& v : flat) EXPECT_EQ(v.color, kBottom);
}

class Gradient1HookTest : public GameTest {};

TEST_F(Gradient1HookTest, AppliedToAnImageWhenItsMeshIsBuilt) {
  tc::ui::Canvas* canvas = tc::ui::createCanvas("Canvas");
  tc::ui::Image* img = tc::ui::createImage("Header", &canvas->gameObject(), "", glm::vec4(1, 0, 0, 1));
  img->rectTransform()->place({0, 0}, {0, 100}, {200, 60});
  auto* g = img->gameObject().addComponent<Gradient1>();
  g->topColor = kTop;
  g->bottomColor = kBottom;
  canvas->layout(1280, 720);
  tc::ui::MeshBuilder mesh;
  img->buildMesh(mesh);
  ASSERT_EQ(mesh.triangleCount(), 2u);
  // 130 is the placed y of 100 plus half the height of 60.
  for (const UiVertex& v : mesh.vertices()) EXPECT_EQ(v.color, v.position.y > 130 ? kTop : kBottom);
  // An inactive element's gradient leaves the mesh alone.
  g->gameObject().setActive(false);
  g->ModifyMesh(mesh);
  img->gameObject().setActive(true);
  g->setEnabled(false);
  // Every vertex must be plain red, so nothing coloured by the first build may remain in the
  // reused mesh.
  img->buildMesh(mesh);
  for (const UiVertex& v : mesh.vertices()) EXPECT_EQ(v.color, (Color32{255, 0, 0, 255}));
}

}  // namespace
}  // namespace game::test
