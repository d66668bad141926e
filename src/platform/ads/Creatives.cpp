// How the house creatives look: panels and texts of the UI toolkit.
#include <array>

#include "platform/ads/Network.h"

namespace tc::ads::detail {
namespace {

// Each row fills a Creative in field order: title, line, tag, action, color, accent. Keep the
// array size equal to the number of rows: a missing row would be zero-filled, and its null text
// pointers would then be turned into std::string when drawn.
const std::array<Creative, 5> kCreatives = {{
    {"Beach Stadium", "Free kicks by the sea, palms behind the net", "By the sea", "Play now", ui::hexColor(0x1E88C8FF),
     ui::hexColor(0xF4D58DFF)},
    {"Street Court", "Curl it between the houses", "Between the houses", "Play now", ui::hexColor(0x5B4B8AFF),
     ui::hexColor(0xFFB347FF)},
    {"Beat the Keeper", "Fourteen keepers, each one quicker", "14 keepers to beat", "Try level 1",
     ui::hexColor(0x1F7A3AFF), ui::hexColor(0xE8F5E9FF)},
    {"Ball Store", "Four skins to collect with your coins", "4 skins to collect", "Open store",
     ui::hexColor(0xB23A48FF), ui::hexColor(0xFFE0E6FF)},
    {"Versus Mode", "A shoot-out against the computer", "Beat the computer", "Challenge", ui::hexColor(0x263238FF),
     ui::hexColor(0x4FC3F7FF)},
}};

// Anchors are fractions of the parent with y pointing up, so Top is y = 1. Because place() also
// pivots on the anchor, an element placed here with a zero offset sits flush against that edge or
// corner.
glm::vec2 anchorOf(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return {0.5f, 1};
    case AdPosition::Bottom:
      return {0.5f, 0};
    case AdPosition::TopLeft:
      return {0, 1};
    case AdPosition::TopRight:
      return {1, 1};
    case AdPosition::BottomLeft:
      return {0, 0};
    case AdPosition::BottomRight:
      return {1, 0};
    case AdPosition::Center:
      return {0.5f, 0.5f};
  }
  // Reached only by a value outside the enumerators, which is treated as Bottom.
  return {0.5f, 0};
}

ui::Text* label(const std::string& name, GameObject* parent, const std::string& text, float size, glm::vec4 color,
                ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
  ui::Text* t = ui::createText(name, parent, text, size, color, align);
  t->shadowOffset = {1, -1};
  return t;
}

// The small "Ad" mark every creative carries.
void badge(GameObject* parent, glm::vec2 anchor, glm::vec2 position, float scale) {
  // Scale multiplies the panel and the font together but not the position: 0.7 gives a 23.8x14
  // mark with 9.8 text, and the offset stays as passed.
  const ui::Theme theme;
  ui::Image* b = ui::createPanel("AdBadge", parent, theme, ui::hexColor(0xFFC107FF));
  // Lets a press on the mark go through to whatever lies behind it, such as the banner's own
  // button.
  b->raycastTarget = false;
  b->rectTransform()->place(anchor, position, glm::vec2(34, 20) * scale);
  label("Text", &b->gameObject(), "Ad", 14 * scale, ui::hexColor(0x1B1B1BFF))->rectTransform()->stretch();
}

// A ball drawn with circles: the creative's picture.
void ball(GameObject* parent, glm::vec2 anchor, glm::vec2 position, float size) {
  // The shadow is a sibling created before the ball, while the patches are children of the ball
  // and so are positioned from its centre.
  const ui::Theme theme;
  ui::Image* shadow = ui::createImage("BallShadow", parent, theme.circleSprite, glm::vec4(0, 0, 0, 0.25f));
  shadow->raycastTarget = false;
  shadow->rectTransform()->place(anchor, position + glm::vec2(size * 0.06f, -size * 0.06f), glm::vec2(size));
  ui::Image* b = ui::createImage("Ball", parent, theme.circleSprite, glm::vec4(1));
  b->raycastTarget = false;
  b->rectTransform()->place(anchor, position, glm::vec2(size));
  ui::Image* patch = ui::createImage("Patch", &b->gameObject(), theme.circleSprite, ui::hexColor(0x212121FF));
  patch->raycastTarget = false;
  patch->rectTransform()->place({0.5f, 0.5f}, {0, 0}, glm::vec2(size * 0.3f));
  for (int i = 0; i < 5; ++i) {
    // Five patches 72 degrees apart, starting at 90 degrees so that the first sits straight up.
    const float a = 6.2831853f * float(i) / 5 + 1.5708f;
    ui::Image* p = ui::createImage("Patch", &b->gameObject(), theme.circleSprite, ui::hexColor(0x212121FF));
    p->raycastTarget = false;
    // Outermost reach is 0.36 + 0.075 = 0.435 of the size, inside the ball's radius of 0.5.
    p->rectTransform()->place({0.5f, 0.5f}, glm::vec2(std::cos(a), std::sin(a)) * size * 0.36f,
                              glm::vec2(size * 0.15f));
  }
}

}  // namespace

// The index wraps, so a counter that keeps growing is a valid argument: 6 gives entry 1. The
// reference is to static data and stays valid.
const Creative& creative(int index) { return kCreatives[size_t(index) % kCreatives.size()]; }
int creativeCount() { return int(kCreatives.size()); }

// Each call adds a new element under the canvas and leaves earlier ones alone, so the caller has
// to keep the returned object to remove it. The whole background is the button, and onClick lives
// in its listener.
GameObject* drawBanner(const Creative& c, AdSize size, AdPosition position, std::function<void()> onClick) {
  const ui::Theme theme;
  ui::Image* bg = ui::createImage("Banner", canvas(), "", c.color);
  const glm::vec2 anchor = anchorOf(position);
  bg->rectTransform()->place(anchor, {0, 0}, glm::vec2(float(size.width), float(size.height)));
  auto* button = bg->gameObject().addComponent<ui::Button>();
  button->pressedScale = 1;
  button->onClick.addListener(std::move(onClick));
  const float h = float(size.height);
  // 320x50 is flat (50 against 160), while 300x250 is tall (250 against 150). Everything inside is
  // then sized from the height, so other sizes keep the proportions.
  const bool tall = size.height > size.width * 0.5f;  // the rectangle banner
  if (tall) {
    ball(&bg->gameObject(), {0.5f, 0.62f}, {0, 0}, h * 0.38f);
    label("Title", &bg->gameObject(), c.title, h * 0.12f, glm::vec4(1))
        ->rectTransform()
        ->place({0.5f, 0.3f}, {0, 0}, {float(size.width), h * 0.16f});
    label("Line", &bg->gameObject(), c.line, h * 0.065f, c.accent)
        ->rectTransform()
        ->place({0.5f, 0.17f}, {0, 0}, {float(size.width) - 12, h * 0.1f});
    ui::Image* cta = ui::createPanel("Action", &bg->gameObject(), theme, c.accent);
    cta->raycastTarget = false;
    cta->rectTransform()->place({0.5f, 0.05f}, {0, 0}, {float(size.width) * 0.55f, h * 0.1f});
    // Must follow place(), which sets the pivot from the anchor. With a pivot at the bottom, the
    // panel's lower edge lies exactly at 5% of the height: 12.5 for a height of 250.
    cta->rectTransform()->pivot = {0.5f, 0};
    label("Text", &cta->gameObject(), c.action, h * 0.06f, c.color)->rectTransform()->stretch();
  } else {
    ball(&bg->gameObject(), {0, 0.5f}, {h * 0.25f, 0}, h * 0.7f);
    // Text from the ball to the action, left aligned (place() pivots on the left middle).
    const float textWidth = float(size.width) * 0.7f - h * 1.1f;
    // For 320x50 the ball spans x 12.5 to 47.5, the texts 55 to 224 and the action 233.2 to 310,
    // so changing one share means checking its neighbours.
    label("Title", &bg->gameObject(), c.title, h * 0.32f, glm::vec4(1), ui::TextAnchor::MiddleLeft)
        ->rectTransform()
        ->place({0, 0.5f}, {h * 1.1f, h * 0.16f}, {textWidth, h * 0.4f});
    // Uses the short tag where the tall layout uses the full line, since only 169 units are free
    // at 320x50.
    label("Line", &bg->gameObject(), c.tag, h * 0.22f, c.accent, ui::TextAnchor::MiddleLeft)
        ->rectTransform()
        ->place({0, 0.5f}, {h * 1.1f, -h * 0.2f}, {textWidth, h * 0.3f});
    ui::Image* cta = ui::createPanel("Action", &bg->gameObject(), theme, c.accent);
    cta->raycastTarget = false;
    cta->rectTransform()->place({1, 0.5f}, {-h * 0.2f, 0}, {float(size.width) * 0.24f, h * 0.56f});
    label("Text", &cta->gameObject(), c.action, h * 0.2f, c.color)->rectTransform()->stretch();
  }
  badge(&bg->gameObject(), {0, 1}, {2, -2}, h > 100 ? 1.0f : 0.7f);
  return &bg->gameObject();
}

// All parts hang under the returned cover, so removing that one object removes the ad. Both
// callbacks are held by button listeners and must stay callable as long as it exists.
GameObject* drawFullScreen(const Creative& c, Format format, const std::string& statement,
                           std::function<void()> onCreative, std::function<void()> onClose) {
  const ui::Theme theme;
  // Covers the screen and takes every press, so nothing below reacts.
  ui::Image* cover =
      ui::createImage(format == Format::AppOpen ? "AppOpenAd" : "FullScreenAd", canvas(), "", ui::hexColor(0x0B0F16F2));
  cover->rectTransform()->stretch();
  ui::Image* card = ui::createPanel("Creative", &cover->gameObject(), theme, c.color);
  // On a 720-high canvas the card's top edge is 120 below the screen's top, which leaves a strip
  // for the header texts and the close control.
  card->rectTransform()->place({0.5f, 0.5f}, {0, -10}, {760, 500});
  // Only the card reports a creative click; a press on the dark area around it is absorbed by the
  // cover without a callback.
  auto* click = card->gameObject().addComponent<ui::Button>();
  click->pressedScale = 1;
  click->onClick.addListener(std::move(onCreative));
  ball(&card->gameObject(), {0.5f, 0.64f}, {0, 0}, 190);
  label("Title", &card->gameObject(), c.title, 56, glm::vec4(1))
      ->rectTransform()
      ->place({0.5f, 0.33f}, {0, 0}, {720, 70});
  label("Line", &card->gameObject(), c.line, 26, c.accent)->rectTransform()->place({0.5f, 0.2f}, {0, 0}, {720, 40});
  ui::Image* cta = ui::createPanel("Action", &card->gameObject(), theme, c.accent);
  // The action is just a picture of a button: presses pass through it to the card's button, so
  // onCreative has a single source.
  cta->raycastTarget = false;
  cta->rectTransform()->place({0.5f, 0.07f}, {0, 0}, {260, 54});
  label("Text", &cta->gameObject(), c.action, 26, c.color)->rectTransform()->stretch();
  badge(&cover->gameObject(), {0, 1}, {24, -22}, 1.4f);
  if (format == Format::AppOpen) {
    label("Welcome", &cover->gameObject(), "Welcome back to Top Corner", 28, theme.textColor)
        ->rectTransform()
        ->place({0.5f, 1}, {0, -44}, {900, 44});
  }
  ui::Text* stated = label("Statement", &cover->gameObject(), statement, 28, ui::hexColor(0xFFC107FF));
  stated->rectTransform()->place({0.5f, 1}, {0, -44}, {900, 44});
  // The object exists even for an empty statement and is merely inactive.
  stated->gameObject().setActive(!statement.empty());
  // Starts blank and is right aligned in the corner where the close control appears.
  ui::Text* count = label("Countdown", &cover->gameObject(), "", 24, theme.textColor, ui::TextAnchor::MiddleRight);
  count->rectTransform()->place({1, 1}, {-30, -40}, {360, 40});
  ui::Button* close = ui::createButton("Close", &cover->gameObject(), "Close", theme, ui::hexColor(0x37474FFF));
  close->getComponent<ui::RectTransform>()->place({1, 1}, {-24, -22}, {140, 52});
  close->onClick.addListener(std::move(onClose));
  // The listener is already attached, so activating this object is all it takes to let the player
  // close the ad; until then no click can reach onClose.
  close->gameObject().setActive(false);
  return &cover->gameObject();
}

}  // namespace tc::ads::detail
