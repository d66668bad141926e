// Ready-made controls built from the primitives, in the theme's look.
#include "platform/ui/Ui.h"

namespace tc::ui {

// The canvas starts a tree of its own: no parent is passed, and controls are hung under the
// returned object afterwards.
Canvas* createCanvas(const std::string& name, int sortOrder) {
  GameObject* go = GameObject::create(name);
  Canvas* c = go->addComponent<Canvas>();
  c->sortOrder = sortOrder;
  return c;
}

// An empty sprite name skips setSprite. The builders that want a sliced sprite pass "" and call
// setSliced on the result.
Image* createImage(const std::string& name, GameObject* parent, const std::string& sprite, glm::vec4 color) {
  RectTransform* rt = createElement(name, parent);
  Image* img = rt->gameObject().addComponent<Image>();
  if (!sprite.empty()) img->setSprite(sprite);
  img->color = color;
  return img;
}

// The caller gets a panel with no size set here, so it has to lay out the rect itself.
Image* createPanel(const std::string& name, GameObject* parent, const Theme& theme, glm::vec4 color) {
  Image* img = createImage(name, parent, "", color);
  // The panel sprite's corners are 24 texels round; half size gives 12-unit corners.
  img->setSliced(theme.panelSprite, 28, 0.5f);
  return img;
}

Text* createText(const std::string& name, GameObject* parent, const std::string& text, float fontSize, glm::vec4 color,
                 TextAnchor alignment) {
  RectTransform* rt = createElement(name, parent);
  Text* t = rt->gameObject().addComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  return t;
}

// Image and Button share one object, and the label is a child that must keep the name "Text",
// because buttonLabel looks it up by that name.
Button* createButton(const std::string& name, GameObject* parent, const std::string& label, const Theme& theme,
                     glm::vec4 color) {
  Image* bg = createImage(name, parent, "", color);
  // A pill: 32-texel ends shrink with the button's height.
  bg->setSliced(theme.buttonSprite, 32, 1);
  Button* b = bg->gameObject().addComponent<Button>();
  Text* t = createText("Text", &bg->gameObject(), label, theme.fontSize, theme.buttonTextColor);
  t->rectTransform()->stretch(10, 2, 10, 0);
  t->bold = true;
  t->shadowOffset = {0, -1};
  return b;
}

// Gives null when the button has no child named "Text", so callers must test the result for
// buttons not built by createButton.
Text* buttonLabel(const Button& button) {
  Transform* t = button.transform().find("Text");
  return t ? t->gameObject().getComponent<Text>() : nullptr;
}

Slider* createSlider(const std::string& name, GameObject* parent, const Theme& theme) {
  RectTransform* root = createElement(name, parent);
  root->sizeDelta = {240, 32};
  Slider* s = root->gameObject().addComponent<Slider>();
  // An invisible hit area over the whole control, so a press anywhere on it drags.
  Image* hit = root->gameObject().addComponent<Image>();
  // Alpha 0 hides the image, but its raycastTarget is left alone. Each visible part below switches
  // its own off, so presses land on the root, where the Slider sits.
  hit->color = glm::vec4(0);
  // At the default width of 240, insets of 15 at both ends leave 210 units of travel for the
  // knob's centre, from 15 to 225.
  const float knob = 30, track = 12;

  Image* bg = createImage("Background", &root->gameObject(), "", theme.trackColor);
  bg->setSliced(theme.trackSprite, 12, 1);
  bg->raycastTarget = false;
  bg->rectTransform()->setAnchors({0, 0.5f}, {1, 0.5f});
  // The anchors already span the full width, so 0 adds nothing there; they meet at mid-height, so
  // the track is 12 high.
  bg->rectTransform()->sizeDelta = {0, track};

  // Fill and knob move inside areas inset by the knob's radius, so the knob's
  // centre spans the track and the fill ends under it.
  RectTransform* fillArea = createElement("Fill Area", &root->gameObject());
  fillArea->setAnchors({0, 0.5f}, {1, 0.5f});
  fillArea->setOffsets({knob / 2, -track / 2}, {-knob / 2, track / 2});
  Image* fill = createImage("Fill", &fillArea->gameObject(), "", theme.fillColor);
  fill->setSliced(theme.trackSprite, 12, 1);
  fill->raycastTarget = false;
  fill->rectTransform()->pivot = {0, 0.5f};
  // Starts 15 units left of the inset area, which brings the fill back to the track's own left
  // end.
  fill->rectTransform()->setOffsets({-knob / 2, 0}, {2, 0});
  s->fillRect = fill->rectTransform();

  RectTransform* slide = createElement("Handle Slide Area", &root->gameObject());
  slide->stretch(knob / 2, 0, knob / 2, 0);
  Image* handle = createImage("Handle", &slide->gameObject(), theme.knobSprite, theme.knobColor);
  handle->raycastTarget = false;
  handle->preserveAspect = true;
  handle->rectTransform()->sizeDelta = {knob + 4, 4};
  s->handleRect = handle->rectTransform();
  // Runs after fillRect and handleRect are assigned, so both parts are known when the first value
  // is set.
  s->setValueWithoutNotify(0);
  return s;
}

// Both pictures fill the same box, and the Toggle is handed one for each state. They ignore
// raycasts, which leaves the invisible root image to take the press.
Toggle* createToggle(const std::string& name, GameObject* parent, const Theme& theme) {
  RectTransform* root = createElement(name, parent);
  root->sizeDelta = {64, 32};
  Toggle* t = root->gameObject().addComponent<Toggle>();
  Image* hit = root->gameObject().addComponent<Image>();
  hit->color = glm::vec4(0);
  Image* off = createImage("Off", &root->gameObject(), theme.toggleOffSprite);
  off->rectTransform()->stretch();
  off->preserveAspect = true;
  off->raycastTarget = false;
  Image* on = createImage("On", &root->gameObject(), theme.toggleOnSprite);
  on->rectTransform()->stretch();
  on->preserveAspect = true;
  on->raycastTarget = false;
  t->onGraphic = on;
  t->offGraphic = off;
  // Must follow the two graphic assignments, so the starting state finds both pictures.
  t->setIsOnWithoutNotify(false);
  return t;
}

Dropdown* createDropdown(const std::string& name, GameObject* parent, const std::vector<std::string>& options,
                         const Theme& theme) {
  Image* bg = createImage(name, parent, "", theme.trackColor);
  // The panel sprite again, at a smaller scale: its 24-texel corners come to 8.4 units here
  // instead of 12, to suit a box 36 high.
  bg->setSliced(theme.panelSprite, 28, 0.35f);
  bg->rectTransform()->sizeDelta = {200, 36};
  Dropdown* d = bg->gameObject().addComponent<Dropdown>();
  d->pressedScale = 0.98f;
  d->options = options;
  // Created empty; the Dropdown receives it as captionText. The larger inset of 36 leaves room for
  // the arrow.
  Text* caption = createText("Label", &bg->gameObject(), "", theme.fontSize, theme.textColor, TextAnchor::MiddleLeft);
  caption->rectTransform()->stretch(14, 0, 36, 0);
  d->captionText = caption;
  d->captionFontSize = theme.fontSize;
  // The bytes are UTF-8 for U+25BE, which is in the charset that Font.cpp bakes at every size.
  Text* arrow = createText("Arrow", &bg->gameObject(), "\xE2\x96\xBE", theme.fontSize + 4, theme.mutedTextColor,
                           TextAnchor::MiddleRight);
  arrow->rectTransform()->stretch(0, 0, 12, 2);
  // Options and caption are set before this, so choice 0 is selected with both in place.
  d->setValueWithoutNotify(0);
  return d;
}

}  // namespace tc::ui
