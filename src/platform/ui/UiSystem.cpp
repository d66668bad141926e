// Once a frame: lay out, hit-test the pointer, run the widgets' handlers; and
// draw in the renderer's overlay.
#include <algorithm>
#include <memory>

#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/ui/GlBackend.h"
#include "platform/ui/Ui.h"

namespace tc::ui {
namespace {

// Live canvases in draw order (lowest sortOrder first, then creation order).
std::vector<Canvas*> drawnCanvases() {
  std::vector<Canvas*> list;
  for (Canvas* c : Canvas::all())
    if (c->isActiveAndEnabled() && !c->destroyRequested()) list.push_back(c);
  // The sort has to be stable: Canvas::all() comes in creation order, and an unstable sort could
  // swap canvases with equal sortOrder, changing which one is drawn on top and hit first.
  std::stable_sort(list.begin(), list.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return list;
}

// The widget a graphic belongs to: the nearest enabled Selectable on it or above it.
Selectable* widgetOf(Graphic* g) {
  // A disabled Selectable is passed over and the climb goes on. One that is merely not
  // interactable still ends it, so a press on a greyed button does not fall through to a widget
  // above it in the hierarchy.
  for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    for (Selectable* s : t->gameObject().getComponents<Selectable>())
      if (s->enabled()) return s;
  return nullptr;
}

}  // namespace

UiSystem& UiSystem::instance() {
  // Never deleted, so the overlay callback that captures this stays valid until the process exits.
  static UiSystem* s = new UiSystem();
  return *s;
}

UiSystem::UiSystem() {
  _overlay = Renderer::addOverlay([this](int w, int h) { draw(w, h); });
}

void UiSystem::forgetPress() {
  if (Selectable* s = _pressed.get()) s->setPressed(false, false);
  _pressed.reset();
  _consumed = false;
  _over = false;
}

void UiSystem::beginFrame() {
  const std::vector<Canvas*> list = drawnCanvases();
  for (Canvas* c : list) c->layout(Input::screenWidth(), Input::screenHeight());

  const glm::vec2 p = Input::pointerPosition();
  Graphic* hit = nullptr;
  // Walks the draw order backwards, so the canvas drawn last is asked first and the first hit
  // wins.
  for (auto it = list.rbegin(); it != list.rend() && !hit; ++it) hit = (*it)->raycast(p);
  _over = hit != nullptr;
  Selectable* widget = widgetOf(hit);

  if (Input::pointerDown()) {
    if (Selectable* old = _pressed.get()) old->setPressed(false, false);
    // Any hit consumes the press, even a plain panel with no widget or a widget that is not
    // interactable; in those cases _pressed stays null.
    _consumed = hit != nullptr;
    _pressed = widget && widget->interactable() ? widget : nullptr;
    if (Selectable* s = _pressed.get()) {
      s->setPressed(true, true);
      s->pointerDown(p);
    }
  } else if (Input::pointerHeld()) {
    if (Selectable* s = _pressed.get()) {
      // Leaving the widget only clears the inside flag. Drags keep coming, so a slider follows the
      // pointer beyond its own rectangle.
      s->setPressed(true, widget == s);
      s->drag(p);
    }
  }
  // Not an else branch, so a press and release within one frame still make a full click.
  if (Input::pointerUp()) {
    // The release frame stays consumed, so the game skips it too.
    if (Selectable* s = _pressed.get()) {
      s->setPressed(false, false);
      s->pointerUp(p);
      // Interactable and active are tested after pointerUp, because its value handlers may have
      // just switched the widget off.
      if (widget == s && s->interactable() && s->isActiveAndEnabled()) s->click();
    }
    _pressed.reset();
  } else if (!Input::pointerHeld()) {
    _consumed = false;
    _pressed.reset();
  }
}

void UiSystem::draw(int width, int height) {
  const std::vector<Canvas*> list = drawnCanvases();
  if (list.empty()) return;
  static auto* gl = new detail::GlBatcher();
  gl->begin(width, height);
  MeshBuilder mesh;
  for (Canvas* c : list) {
    // Laid out again because component updates since beginFrame may have moved, added or removed
    // elements.
    c->layout(width, height);
    for (Graphic* g : c->drawOrder()) {
      if (!g->isActiveAndEnabled() || g->color.a <= 0) continue;
      g->buildMesh(mesh);
      gl->add(mesh, g->mainTexture().get(), g->inheritedTint());
    }
  }
  gl->end();
}

bool pointerConsumed() { return UiSystem::instance().pointerConsumed(); }
bool pointerOverUi() { return UiSystem::instance().pointerOverUi(); }

}  // namespace tc::ui
