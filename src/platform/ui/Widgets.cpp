// Buttons, sliders, toggles and drop-downs: their state and looks. The pointer
// reaches them through UiSystem.
#include <algorithm>
#include <cmath>

#include "platform/ui/Ui.h"

namespace tc::ui {

// ---- Selectable ----------------------------------------------------------------

void Selectable::setInteractable(bool on) {
  _interactable = on;
  // UiSystem may still hold this widget as pressed and set the flags again on the next held frame.
  // tint() tests _interactable first, so the disabled look wins anyway.
  if (!on) _pressed = _inside = false;
}

glm::vec4 Selectable::tint() const {
  if (!_interactable) return colors.disabled;
  return isPressed() ? colors.pressed : colors.normal;
}

void Selectable::setPressed(bool pressed, bool inside) {
  _pressed = pressed;
  _inside = inside;
}

void Button::press() {
  if (interactable() && isActiveAndEnabled()) onClick.invoke();
}

// ---- Slider --------------------------------------------------------------------

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

// Every value change goes through here. The bounds are ordered first, since std::clamp needs lo <=
// hi and minValue may be the larger. NaN becomes lo because clamping would let it through, and as
// it never equals itself it would count as a change on each call.
bool Slider::set(float v, bool notify) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == _value) {
    // The range may have changed while the value did not: 5 in 0..10 sits at 0.5, but at 0.25 once
    // maxValue is 20.
    updateVisuals();
    return false;
  }
  _value = v;
  updateVisuals();
  // Handlers run last, so they see the new value and moved anchors, and may call setValue again.
  if (notify) onValueChanged.invoke(v);
  return true;
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for a reversed range: with min 10, max 0 and value 7.5 it is -2.5 / -10 = 0.25.
  return std::clamp((_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

// Only anchors are written, so the change shows at the next layout. The handle's two x anchors
// coincide, which leaves its width to its own sizeDelta.
void Slider::updateVisuals() {
  const float t = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    f->anchorMin = {0, 0};
    f->anchorMax = {t, 1};
  }
  if (RectTransform* h = handleRect.get()) {
    h->anchorMin = {t, 0};
    h->anchorMax = {t, 1};
  }
}

// Anchors are fractions of the parent's rectangle, so the pointer is measured against that same
// parent; this keeps the knob under the pointer.
Rect Slider::dragArea() const {
  for (const Ref<RectTransform>& r : {handleRect, fillRect})
    if (r)
      if (RectTransform* p = r->parentRect()) return p->screenRect();
  const RectTransform* own = rectTransform();
  return own ? own->screenRect() : Rect{};
}

float Slider::valueAt(glm::vec2 screen) const {
  const Rect area = dragArea();
  // No width, as before the first layout: keep the value instead of dividing by zero.
  if (area.width() <= 0) return _value;
  // For an area from x 100 to 300 and no grab offset, a pointer at 250 gives 0.75, or 7.5 in a
  // range of 0..10.
  const float t = std::clamp((screen.x - _grabOffset - area.min.x) / area.width(), 0.0f, 1.0f);
  return minValue + (maxValue - minValue) * t;
}

void Slider::pointerDown(glm::vec2 screen) {
  _dragging = true;
  // Reset before valueAt uses it. Grabbing a knob centred at 200 by x 206 stores 6, so the press
  // alone does not move it.
  _grabOffset = 0;
  // A press on the knob keeps the knob where it was grabbed; elsewhere it jumps there.
  if (const RectTransform* h = handleRect.get(); h && h->screenRect().contains(screen))
    _grabOffset = screen.x - h->screenRect().center().x;
  setValue(valueAt(screen));
}

void Slider::drag(glm::vec2 screen) {
  if (_dragging) setValue(valueAt(screen));
}

void Slider::pointerUp(glm::vec2 screen) {
  // The release position is applied while _dragging is still true; clearing the flag first would
  // make drag() ignore it.
  drag(screen);
  _dragging = false;
}

// ---- Toggle --------------------------------------------------------------------

void Toggle::setIsOn(bool on) {
  if (on == _isOn) return;
  _isOn = on;
  updateVisuals();
  onValueChanged.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  _isOn = on;
  updateVisuals();
}

void Toggle::click() { setIsOn(!_isOn); }

void Toggle::updateVisuals() {
  // Only the Graphic component is switched, not its object, so other components there stay as they
  // are.
  if (Graphic* g = onGraphic.get()) g->setEnabled(_isOn);
  if (Graphic* g = offGraphic.get()) g->setEnabled(!_isOn);
}

// ---- Dropdown ------------------------------------------------------------------

void Dropdown::setValue(int v) {
  // The empty case is split off because clamping to an upper bound of -1 would break std::clamp's
  // precondition.
  v = options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1);
  if (v == _value) {
    refreshShownValue();
    return;
  }
  _value = v;
  refreshShownValue();
  onValueChanged.invoke(v);
}

void Dropdown::setValueWithoutNotify(int v) {
  _value = options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1);
  refreshShownValue();
}

void Dropdown::refreshShownValue() {
  // The setters keep _value at 0 or more, but options can shrink afterwards; an index past the end
  // shows an empty caption.
  if (Text* t = captionText.get()) t->text = _value < int(options.size()) ? options[size_t(_value)] : std::string();
}

void Dropdown::show() {
  if (isExpanded() || !isActiveAndEnabled()) return;
  const RectTransform* own = rectTransform();
  Canvas* canvas = own ? own->canvas() : nullptr;
  if (!canvas || canvas->scale() <= 0) return;
  GameObject* root = &canvas->gameObject();
  // The click handlers run long after show() returns, so they hold a Ref they can test instead of
  // a bare this.
  const Ref<Dropdown> self(this);

  // A transparent catcher over the whole canvas: a click outside the list closes it.
  RectTransform* blocker = createElement("Blocker", root);
  blocker->stretch();
  // Zero alpha makes draw() skip the image, yet it remains a raycast target. The blocker is
  // created before the list, so as the earlier sibling it lies beneath and does not cover the
  // items.
  blocker->gameObject().addComponent<Image>()->color = glm::vec4(0);
  blocker->gameObject().addComponent<Button>()->onClick.addListener([self] {
    if (self) self->hide();
  });
  _blocker = &blocker->gameObject();

  // The list under the drop-down (above it when there is no room below), in canvas units.
  const Rect box{(own->screenRect().min - canvas->pixelRect().min) / canvas->scale(),
                 (own->screenRect().max - canvas->pixelRect().min) / canvas->scale()};
  const float pad = 6;
  // Three options at the default height give 3 * 40 + 12 = 132.
  const float height = float(options.size()) * itemHeight + 2 * pad;
  RectTransform* list = createElement("Dropdown List", root);
  // With height 132, a drop-down whose lower edge is at 200 leaves 64 and opens downwards; at 100
  // it would be -36, so the list goes above.
  const bool below = box.min.y - 4 - height >= 0;
  list->anchorMin = list->anchorMax = {0, 0};
  // The pivot is the edge nearest the drop-down: the top edge when hanging below, the bottom edge
  // when rising above.
  list->pivot = {0, below ? 1.0f : 0.0f};
  list->anchoredPosition = {box.min.x, below ? box.min.y - 4 : box.max.y + 4};
  list->sizeDelta = {box.width(), height};
  Image* panel = list->gameObject().addComponent<Image>();
  panel->setSliced(listSprite, 24, 0.5f);
  panel->color = listColor;
  _list = &list->gameObject();

  for (size_t i = 0; i < options.size(); ++i) {
    RectTransform* item = createElement("Item " + std::to_string(i), &list->gameObject());
    item->anchorMin = {0, 1};
    item->anchorMax = {1, 1};
    item->pivot = {0.5f, 1};
    // Measured down from the panel's top: item 2 starts at -86 and ends at -126, leaving the 6
    // unit pad in a panel of 132.
    item->anchoredPosition = {0, -pad - float(i) * itemHeight};
    // The anchors span the panel's width, so a negative x size insets the item by pad on both
    // sides.
    item->sizeDelta = {-2 * pad, itemHeight};
    Image* bg = item->gameObject().addComponent<Image>();
    bg->setSliced(listSprite, 24, 0.3f);
    bg->color = int(i) == _value ? selectedColor : glm::vec4(1, 1, 1, 0);
    Button* b = item->gameObject().addComponent<Button>();
    b->pressedScale = 1;
    const int index = int(i);
    b->onClick.addListener([self, index] {
      if (!self) return;
      // Value handlers run while the list is still expanded; it closes after they return.
      self->setValue(index);
      self->hide();
    });
    RectTransform* label = createElement("Text", &item->gameObject());
    label->stretch(14, 0, 14, 0);
    Text* t = label->gameObject().addComponent<Text>();
    t->text = options[i];
    t->fontSize = captionFontSize;
    t->color = itemTextColor;
    t->bold = int(i) == _value;
    t->alignment = TextAnchor::MiddleLeft;
    if (int(i) == _value) {
      RectTransform* mark = createElement("Check", &item->gameObject());
      mark->stretch(14, 0, 14, 0);
      Text* m = mark->gameObject().addComponent<Text>();
      m->text = "\xE2\x9C\x93";  // check mark
      m->fontSize = captionFontSize;
      m->color = itemTextColor;
      m->alignment = TextAnchor::MiddleRight;
    }
  }
}

void Dropdown::hide() {
  if (GameObject* l = _list.get()) destroy(l);
  if (GameObject* b = _blocker.get()) destroy(b);
  // Clearing the refs here makes isExpanded() false at once, and repeated calls, as from onDisable
  // and then onDestroy, do nothing more.
  _list.reset();
  _blocker.reset();
}

std::vector<Button*> Dropdown::items() const {
  std::vector<Button*> out;
  if (GameObject* l = _list.get())
    for (Transform* c : l->transform().children())
      if (Button* b = c->gameObject().getComponent<Button>()) out.push_back(b);
  return out;
}

}  // namespace tc::ui
