#include "scenes/Hud.h"

#include "game/hud/PracticeTally.h"
#include "game/hud/SwipeHint.h"
#include "game/hud/VerdictBanner.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Ui.h"

namespace scenes {

using namespace tc::ui;

namespace {

// Under the screens' own panels (pause, end of match), over the picture.
constexpr int kHudSortOrder = 5;

Text* shadowed(Text* t) {
  t->bold = true;
  t->shadowOffset = {0, -3};
  t->shadowColor = {0, 0, 0, 0.45f};
  return t;
}

}  // namespace

void buildHud() {
  Canvas* canvas = createCanvas("Hud Canvas", kHudSortOrder);
  tc::GameObject* root = &canvas->gameObject();
  const Theme theme;

  // The banner sits over the grass in the lower part of the screen: at a verdict
  // the framed goal mouth, the ball and the keeper are above it.
  RectTransform* banner = createElement("Verdict Banner", root);
  banner->place({0.5f, 0.15f}, {0, 0}, {560, 116});
  Image* plate = createPanel("Plate", &banner->gameObject(), theme, hexColor(0x1E9E4AE6));
  plate->rectTransform()->stretch();
  plate->raycastTarget = false;
  Text* title = shadowed(createText("Title", &banner->gameObject(), "GOAL!", 60, glm::vec4(1)));
  title->rectTransform()->stretch(12, 34, 12, 4);
  Text* subtitle = createText("Subtitle", &banner->gameObject(), "", 22, hexColor(0xFFFFFFE6));
  subtitle->bold = true;
  subtitle->rectTransform()->stretch(12, 8, 12, 86);
  auto* verdict = root->addComponent<VerdictBanner>();
  verdict->_banner = banner;
  verdict->_plate = plate;
  verdict->_title = title;
  verdict->_subtitle = subtitle;
  auto* swoosh = banner->gameObject().addComponent<tc::AudioSource>();
  swoosh->setClip(tc::AudioClip::load("Sound/banner_swoosh"));
  swoosh->volume = 0.8f;
  verdict->_swoosh = swoosh;

  // The hint: a finger over the picture and a line of text under the goal.
  RectTransform* hint = createElement("Swipe Hint", root);
  hint->stretch();
  Image* finger = createImage("Finger", &hint->gameObject(), "UI/finger");
  finger->raycastTarget = false;
  RectTransform* fingerRect = finger->rectTransform();
  fingerRect->sizeDelta = {110, 110};
  fingerRect->pivot = {(12.8f + 54 * 0.8f) / 128, 1 - 4 * 0.8f / 128};  // the fingertip, in texture pixels
  Text* label = shadowed(createText("Label", &hint->gameObject(), "", 30, glm::vec4(1)));
  label->rectTransform()->place({0.5f, 0.5f}, {0, -40}, {900, 50});
  auto* swipeHint = root->addComponent<SwipeHint>();
  swipeHint->_root = hint;
  swipeHint->_finger = fingerRect;
  swipeHint->_fingerImage = finger;
  swipeHint->_label = label;
}

void buildPracticeTally() {
  Canvas* canvas = createCanvas("Tally Canvas", kHudSortOrder);
  tc::GameObject* root = &canvas->gameObject();
  const Theme theme;
  Image* plate = createPanel("Tally", root, theme, hexColor(0x1B2433C0));
  plate->raycastTarget = false;
  plate->rectTransform()->place({0.5f, 1}, {0, -20}, {480, 52});
  Text* text = createText("Text", &plate->gameObject(), "", 22, theme.textColor);
  text->bold = true;
  text->rectTransform()->stretch(14, 0, 14, 0);
  root->addComponent<PracticeTally>()->_text = text;
}

}  // namespace scenes
