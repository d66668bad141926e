#pragma once
// Colours a UI element with a vertical two-colour gradient, bottom to top,
// replacing the vertices' own colours.
#include <vector>

#include "platform/ui/Ui.h"

class Gradient1 : public tc::ui::MeshEffect {
 public:
  tc::ui::Color32 topColor{255, 255, 255, 255};
  tc::ui::Color32 bottomColor{0, 0, 0, 255};

  void ModifyMesh(tc::ui::MeshBuilder& mesh) override;
  // Every vertex gets bottomColor..topColor by its height between the lowest
  // and highest vertex; all at one height get bottomColor. An empty list stays empty.
  void ModifyVertices(std::vector<tc::ui::UiVertex>& list) const;
};
