/*
 * Takes the mesh out as triangles, recolours the vertices and puts them back; a disabled effect
 * leaves the mesh as it was.
 */
#include "game/dressing/Gradient1.h"

void Gradient1::ModifyMesh(tc::ui::MeshBuilder& mesh) {
  if (!isActiveAndEnabled()) return;
  std::vector<tc::ui::UiVertex> list;
  mesh.getTriangleStream(list);
  ModifyVertices(list);
  mesh.clear();
  mesh.addTriangleStream(list);
}

void Gradient1::ModifyVertices(std::vector<tc::ui::UiVertex>& list) const {
  if (list.empty()) return;
  float top = list[0].position.y, bottom = top;
  for (size_t i = 1; i < list.size(); ++i) {
    const float y = list[i].position.y;
    if (y > top)
      top = y;
    else if (y < bottom)
      bottom = y;
  }
  // With heights from 10 to 30, a vertex at 15 lies 0.25 of the way to topColor.
  const float height = top - bottom;
  for (tc::ui::UiVertex& v : list)
    v.color = tc::ui::Color32::lerp(bottomColor, topColor, height > 0 ? (v.position.y - bottom) / height : 0.0f);
}
