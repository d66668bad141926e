// The Practice scene's tuning panel. One canvas: a corner button opens a panel
// on the left with three pages (kick, computer kick, keeper), the practice
// buttons and the volume control; the keeper's side-step buttons sit at the
// bottom right, shown only while the player keeps goal. Layout in canvas units
// of the 1280x720 reference.
#include "scenes/TuningPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/dressing/Gradient1.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/DemoShoot.h"
#include "game/kick/ShootAI.h"
#include "game/progress/Progress.h"
#include "game/replay/RecordDebug.h"
#include "game/sound/SoundManager.h"
#include "game/sound/VolumeController.h"
#include "game/tuning/GKDebug.h"
#include "game/tuning/GKHorizontalFlyDebug.h"
#include "game/tuning/NumberFormat.h"
#include "game/tuning/ShootAIDebug.h"
#include "game/tuning/ShootDebug.h"
#include "platform/ui/Ui.h"

namespace scenes {
namespace {

using namespace tc::ui;

// Added to the frame's 16-unit left inset, so the panel covers x 16 to 416 of the canvas.
constexpr float kPanelWidth = 400;
constexpr float kMargin = 18;     // inside the panel
// The pitch from one row to the next, not the height of the row itself: sliderRow makes a row 48
// tall and leaves 8 free below it. Pages place their rows at multiples of this, so the third
// starts at 112.
constexpr float kRowHeight = 56;  // a labelled slider
// Insets of a page from the body's top and bottom. The header ends at 64 and the tab bar at 116,
// which leaves 12 above the page; the footer's separator sits at 66, well below it. At the
// reference height the frame is 720 - 32 = 688 tall, so a page gets 688 - 256 = 432.
constexpr float kContentTop = 128, kContentBottom = 128;

// Opens and closes the panel, switches its pages, and shows the values the
// panels missed because they started after the kick controller.
// The keeper's step buttons act while held, a step every frame, as fast as a
// finger held on the screen steps the keeper.
class HeldSteps : public tc::Component {
 public:
  tc::Ref<Button> left, right;
  tc::Ref<GKHorizontalFlyDebug> fly;

 protected:
  // Polls the buttons' pressed state instead of listening for clicks, because a click comes once
  // per press. With both buttons held, both calls run in the same frame, left first.
  void update() override {
    if (!fly) return;
    if (left && left->isPressed()) fly->OnClick_GKMoveLeft();
    if (right && right->isPressed()) fly->OnClick_GKMoveRight();
  }
};

// Sits on the canvas root rather than on the panel, so it keeps working while the panel is
// inactive. The builder fills in its fields, and the corner button, the close button and the tabs
// then call it through a Ref.
class TuningPanelView : public tc::Component {
 public:
  tc::Ref<tc::GameObject> panel;
  tc::Ref<Button> openButton;
  // Parallel to `tabs`: showPage uses one index for both, so page i must belong to tab i and there
  // must be at least as many tabs as pages. The builder adds both in the order kick, computer,
  // keeper.
  std::vector<tc::Ref<tc::GameObject>> pages;
  std::vector<tc::Ref<Button>> tabs;
  tc::Ref<ShootDebug> shootDebug;
  glm::vec4 tabOn{1}, tabOff{1}, tabTextOn{1}, tabTextOff{1};
  // Kept so that start() can apply the same state the builder applied at the end of the build.
  bool openAtStart = false;
  bool available = false;  // a developer's tool: only with --tuning or the store's developer switch

  // When the panel is available, exactly one of the panel and the corner button is active. When it
  // isn't, both are hidden, whatever the caller asks for.
  void setOpen(bool open) {
    open = open && available;
    if (panel) panel->setActive(open);
    if (openButton) openButton->gameObject().setActive(available && !open);
  }
  // Reads the active flag of the panel object instead of keeping a copy, so there is no second
  // state to hold in step with it.
  bool isOpen() const { return panel && panel->activeSelf(); }
  // Activates one page, hides the others and recolours the tabs to match. An index past the last
  // page would hide them all and leave no tab highlighted.
  void showPage(size_t index) {
    for (size_t i = 0; i < pages.size(); ++i) {
      if (pages[i]) pages[i]->setActive(i == index);
      // `tabs[i]` has no bounds check, so the tabs must be in place before the first call that
      // finds any pages.
      if (Button* b = tabs[i].get()) {
        b->getComponent<Image>()->color = i == index ? tabOn : tabOff;
        if (Text* t = buttonLabel(*b)) t->color = i == index ? tabTextOn : tabTextOff;
      }
    }
  }

 protected:
  // The open state is set before the early return, so it holds even in a scene without a kick
  // controller. The two calls after it pass the controller's current speed and after-touch limit
  // to ShootDebug as if they had just changed.
  void start() override {
    setOpen(openAtStart);
    Shoot* s = Shoot::share.get();
    if (!shootDebug || !s) return;
    shootDebug->OnChangeSpeedZ(s->_zVelocity);
    shootDebug->OnChangeBallControlLimit(s->_ballControlLimit);
  }
};

// The "REPLAY" mark while the last kick plays again, and the Replay button
// only when there is a judged kick to play.
class ReplayView : public tc::Component {
 public:
  tc::Ref<tc::GameObject> mark;
  tc::Ref<Image> dot;
  tc::Ref<Button> replayButton;

 protected:
  // Reads the replay state each frame instead of being told of changes. This has to run on an
  // object other than the mark: once the mark is inactive, a component on it could no longer
  // switch it back on.
  void lateUpdate() override {
    RecordDebug* replay = RecordDebug::share.get();
    const bool on = replay && replay->isReplaying();
    // Touches the object only when the state differs, so setActive isn't called every frame.
    if (mark && mark->activeSelf() != on) mark->setActive(on);
    // The dot blinks once a second, on real time: slow motion must not stop it.
    if (on && dot) dot->color.a = std::fmod(float(tc::Time::realtimeSinceStartup()), 1.0f) < 0.6f ? 1.0f : 0.25f;
    const bool ready = replay && RecordDebug::canReplay();
    if (replayButton && replayButton->interactable() != ready) replayButton->setInteractable(ready);
  }
};

// Lays the panel's controls out in rows from the top of a page.
struct Builder {
  Theme theme;
  // Shared by the slider rows' values and the volume percentage, so the readouts look alike.
  glm::vec4 valueColor = hexColor(0x8FC3FFFF);

  // Pins a strip to the parent's top edge. `top` counts downward, hence the minus sign, and the
  // width is the parent's less a margin on both sides: 400 - 2 * 18 = 364 in this panel. It needs
  // no Builder state, so it can be called without an instance.
  static RectTransform* row(tc::GameObject* parent, float top, float height, float margin = kMargin) {
    RectTransform* r = createElement("Row", parent);
    r->anchorMin = {0, 1};
    r->anchorMax = {1, 1};
    r->pivot = {0.5f, 1};
    r->anchoredPosition = {0, -top};
    r->sizeDelta = {-2 * margin, height};
    return r;
  }
  // The text also becomes the object's name. The label fills its parent, so two labels in one row
  // share the same rectangle and are kept apart by their alignment alone.
  Text* label(tc::GameObject* parent, const std::string& text, TextAnchor align, float size = 17) const {
    Text* t = createText(text, parent, text, size, theme.textColor, align);
    t->rectTransform()->stretch();
    return t;
  }
  // A caption with its value on the right and a slider under both.
  std::pair<Slider*, Text*> sliderRow(tc::GameObject* page, float top, const std::string& caption) const {
    // Of the row's 48 units the caption line takes the top 20 and the slider the bottom 30, so
    // there is no room to make either taller without raising kRowHeight.
    RectTransform* r = row(page, top, kRowHeight - 8);
    r->gameObject().setName(caption);
    RectTransform* head = createElement("Head", &r->gameObject());
    head->anchorMin = {0, 1};
    head->anchorMax = {1, 1};
    head->pivot = {0.5f, 1};
    head->sizeDelta = {0, 20};
    label(&head->gameObject(), caption, TextAnchor::MiddleLeft);
    Text* value = label(&head->gameObject(), "", TextAnchor::MiddleRight);
    // label() names the object after its text, and a value's text changes, so the object gets a
    // fixed name instead.
    value->gameObject().setName("Value");
    value->bold = true;
    value->color = valueColor;
    Slider* s = createSlider(caption + " Slider", &r->gameObject(), theme);
    RectTransform* st = s->getComponent<RectTransform>();
    st->anchorMin = {0, 0};
    st->anchorMax = {1, 0};
    st->pivot = {0.5f, 0};
    st->anchoredPosition = {0, 0};
    st->sizeDelta = {0, 30};
    // Plain pointers, fine for wiring during the build. Listeners that run later hold a Ref to the
    // control and check it first.
    return {s, value};
  }
  // The click sound is attached here, so callers add just the action. Toggles, sliders and the
  // dropdown aren't made through this helper and get no sound from it.
  Button* button(tc::GameObject* parent, const std::string& text, glm::vec4 color, float fontSize = 19) const {
    Button* b = createButton(text, parent, text, theme, color);
    if (Text* t = buttonLabel(*b)) t->fontSize = fontSize;
    // SoundManager::share is looked up at the click, not at build time, so the panel can be built
    // before a sound manager exists; without one the click is silent.
    b->onClick.addListener([] {
      if (SoundManager::share) SoundManager::share->playSoundSFX(SOUND_NAME::Button);
    });
    return b;
  }
  // Makes the circle image itself the button instead of using createButton, and so has to add the
  // click sound on its own. Aspect is preserved so that the circle stays round in a rectangle that
  // isn't square.
  Button* roundButton(tc::GameObject* parent, const std::string& name, const std::string& glyph, glm::vec4 color,
                      float glyphSize) const {
    Image* bg = createImage(name, parent, theme.circleSprite, color);
    bg->preserveAspect = true;
    Button* b = bg->gameObject().addComponent<Button>();
    b->pressedScale = 0.92f;
    Text* t = createText("Text", &bg->gameObject(), glyph, glyphSize, glm::vec4(1));
    t->rectTransform()->stretch(0, 1, 0, 0);
    t->bold = true;
    b->onClick.addListener([] {
      if (SoundManager::share) SoundManager::share->playSoundSFX(SOUND_NAME::Button);
    });
    return b;
  }
};

// Forwards slider changes to a member function taking a float. The target is checked at each
// change, so a component that has gone is skipped. T is deduced from the Ref, which is why callers
// pass rShoot or rAi and not the raw component pointer.
template <class T, class F>
void bindSlider(Slider* s, tc::Ref<T> target, F method) {
  s->onValueChanged.addListener([target, method](float v) {
    if (T* t = target.get()) (t->*method)(v);
  });
}

// Rounds for display: 0.456 becomes "0.46". snprintf stays within the buffer and would cut a
// longer number short.
std::string twoDecimals(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", double(v));
  return buf;
}

}  // namespace

// `set.shoot` must not be null, since the kick page reads its after-touch limit unchecked; a
// missing keeper or a controller that isn't a ShootAI is tolerated. Everything is built even when
// the panel is unavailable, because the practice bar, the replay mark and the keeper's step
// buttons share this canvas and are not part of the panel.
void buildTuningPanel(MatchSet& set, bool openAtStart) {
  // Asking for the panel to be open also makes it available; otherwise setOpen would refuse the
  // request.
  const bool available = openAtStart || progress::developerTools();
  Builder ui;
  const Theme& theme = ui.theme;
  // Null when the kick controller is of another type. The computer page is still built then, with
  // fallback values for its direction and its switch.
  ShootAI* ai = dynamic_cast<ShootAI*>(set.shoot);
  GoalKeeper* keeper = set.keeper ? set.keeper->getComponent<GoalKeeper>() : nullptr;

  Canvas* canvas = createCanvas("Tuning Canvas", 10);
  tc::GameObject* root = &canvas->gameObject();
  auto* view = root->addComponent<TuningPanelView>();
  view->openAtStart = openAtStart;
  view->available = available;

  // The panel's components live on their own object, like the scene's other logic.
  tc::GameObject* logic = tc::GameObject::create("Tuning", root);
  // These components go on an object under the canvas root, outside the panel, so closing the
  // panel doesn't deactivate them.
  auto* shootDebug = logic->addComponent<ShootDebug>();
  auto* aiDebug = logic->addComponent<ShootAIDebug>();
  auto* gkDebug = logic->addComponent<GKDebug>();
  auto* flyDebug = logic->addComponent<GKHorizontalFlyDebug>();
  auto* volume = logic->addComponent<VolumeController>();
  view->shootDebug = shootDebug;
  // Handles for the listeners to capture by value. The listeners run long after this function has
  // returned, and each tests its handle before using it.
  const tc::Ref<ShootDebug> rShoot(shootDebug);
  const tc::Ref<ShootAIDebug> rAi(aiDebug);
  const tc::Ref<GKDebug> rGk(gkDebug);
  const tc::Ref<GKHorizontalFlyDebug> rFly(flyDebug);
  const tc::Ref<TuningPanelView> rView(view);

  // The replay's mark in the top right corner, clear of the panel in either orientation.
  auto* replayView = root->addComponent<ReplayView>();
  Image* mark = createPanel("Replay Mark", root, theme, hexColor(0x000000A6));
  // The mark and its dot are display only and must not catch presses meant for what lies beneath
  // them.
  mark->raycastTarget = false;
  mark->rectTransform()->place({1, 1}, {-24, -24}, {200, 52});
  Image* dot = createImage("Dot", &mark->gameObject(), theme.circleSprite, hexColor(0xFF3B30FF));
  dot->raycastTarget = false;
  dot->preserveAspect = true;
  dot->rectTransform()->place({0, 0.5f}, {30, 0}, {20, 20});
  Text* markText = createText("Text", &mark->gameObject(), "REPLAY", 28, glm::vec4(1), TextAnchor::MiddleCenter);
  markText->rectTransform()->stretch(44, 0, 12, 0);
  markText->bold = true;
  // Starts hidden; ReplayView shows it in the first frame in which a replay is running.
  mark->gameObject().setActive(false);
  replayView->mark = &mark->gameObject();
  replayView->dot = dot;

  // ---- The player's practice bar: new turns and the replay, outside the panel ----
  RectTransform* turns = createElement("Practice Bar", root);
  turns->place({0.5f, 0}, {0, 20}, {470, 48});
  Button* newTurn = ui.button(&turns->gameObject(), "New turn", theme.buttonColor, 18);
  // The three buttons split the bar by anchors at thirds, and the 4-unit offsets on facing sides
  // leave gaps of 8. Of the 470 units each third is about 156.7, so the outer buttons are about
  // 152.7 wide and the middle one 148.7.
  newTurn->getComponent<RectTransform>()->setAnchors({0, 0}, {1.0f / 3, 1});
  newTurn->getComponent<RectTransform>()->setOffsets({0, 0}, {-4, 0});
  // DemoShoot::share is read at the click, so the button follows whichever instance is current and
  // does nothing when there is none.
  newTurn->onClick.addListener([] {
    if (DemoShoot::share) DemoShoot::share->OnClick_NewTurnRandomPosition();
  });
  Button* sameSpot = ui.button(&turns->gameObject(), "Same spot", hexColor(0x5B6B85FF), 18);
  sameSpot->getComponent<RectTransform>()->setAnchors({1.0f / 3, 0}, {2.0f / 3, 1});
  sameSpot->getComponent<RectTransform>()->setOffsets({4, 0}, {-4, 0});
  sameSpot->onClick.addListener([] {
    if (DemoShoot::share) DemoShoot::share->OnClick_NewTurnSamePosition();
  });
  Button* replay = ui.button(&turns->gameObject(), "Replay", hexColor(0xD94A4AFF), 18);
  replay->getComponent<RectTransform>()->setAnchors({2.0f / 3, 0}, {1, 1});
  replay->getComponent<RectTransform>()->setOffsets({4, 0}, {0, 0});
  replay->onClick.addListener([] {
    if (RecordDebug::share) RecordDebug::share->Replay();
  });
  // Hands the button to ReplayView, which enables or greys it every frame; setting `interactable`
  // elsewhere would be overwritten.
  replayView->replayButton = replay;

  // ---- Corner button and the panel frame ----
  Button* open = ui.roundButton(root, "Open Tuning", "\xE2\x9A\x99", hexColor(0x1B2433E6), 30);  // gear
  open->getComponent<RectTransform>()->place({0, 1}, {20, -20}, {56, 56});
  open->onClick.addListener([rView] {
    if (rView) rView->setOpen(true);
  });
  view->openButton = open;

  // Stretches over the canvas height with 16 units free at top and bottom, at a fixed width. The
  // shadow and the body are both its children, so switching this one object shows or hides the
  // whole panel.
  RectTransform* frame = createElement("Tuning Panel", root);
  frame->anchorMin = {0, 0};
  frame->anchorMax = {0, 1};
  frame->pivot = {0, 0.5f};
  frame->setOffsets({16, 16}, {16 + kPanelWidth, -16});
  view->panel = &frame->gameObject();

  Image* shadow = createImage("Shadow", &frame->gameObject());
  shadow->setSliced(theme.shadowSprite, 44, 0.6f);
  // Negative insets let the shadow spill past the frame. It reaches 18 below and only 10 above,
  // which makes it seem to fall downward.
  shadow->rectTransform()->stretch(-14, -18, -14, -10);
  shadow->raycastTarget = false;
  Image* body = createPanel("Body", &frame->gameObject(), theme, hexColor(0x141B27F0));
  body->rectTransform()->stretch();
  tc::GameObject* panel = &body->gameObject();

  // Header: a blue gradient bar with the title and a close button.
  Image* header = createPanel("Header", panel, theme, glm::vec4(1));
  header->borderScale = 0.4f;
  RectTransform* ht = header->rectTransform();
  ht->anchorMin = {0, 1};
  ht->anchorMax = {1, 1};
  ht->pivot = {0.5f, 1};
  // 8 down and 56 tall puts the header's lower edge at 64, 12 above the tab bar. Changing either
  // number means moving the tab bar and kContentTop too.
  ht->anchoredPosition = {0, -8};
  ht->sizeDelta = {-16, 56};
  auto* gradient = header->gameObject().addComponent<Gradient1>();
  gradient->topColor = Color32::fromVec4(hexColor(0x4E9BFFFF));
  gradient->bottomColor = Color32::fromVec4(hexColor(0x2457D6FF));
  Text* title = createText("Title", &header->gameObject(), "Tuning", 24, glm::vec4(1), TextAnchor::MiddleLeft);
  // The right inset of 60 keeps the title clear of the close button, which is 38 wide.
  title->rectTransform()->stretch(18, 2, 60, 0);
  title->bold = true;
  title->shadowOffset = {0, -1.5f};
  Text* subtitle =
      createText("Subtitle", &header->gameObject(), "Practice", 15, hexColor(0xD6E6FFFF), TextAnchor::MiddleRight);
  subtitle->rectTransform()->stretch(0, 2, 64, 0);
  Button* close = ui.roundButton(&header->gameObject(), "Close Tuning", "\xE2\x9C\x95", hexColor(0xFFFFFF33), 18);
  close->getComponent<RectTransform>()->place({1, 0.5f}, {-10, 0}, {38, 38});
  close->onClick.addListener([rView] {
    if (rView) rView->setOpen(false);
  });

  // Tabs.
  RectTransform* tabBar = Builder::row(panel, 76, 40);
  Image* tabTrack = createPanel("Tabs", &tabBar->gameObject(), theme, hexColor(0xFFFFFF12));
  tabTrack->borderScale = 0.4f;
  tabTrack->rectTransform()->stretch();
  const char* tabNames[] = {"Kick", "Computer", "Keeper"};
  view->tabOn = theme.fillColor;
  // White with zero alpha: a tab that isn't selected lets the track behind it show through.
  view->tabOff = glm::vec4(1, 1, 1, 0);
  view->tabTextOn = glm::vec4(1);
  view->tabTextOff = theme.mutedTextColor;
  // The tab order here must match the order of the makePage calls below, because a tab passes its
  // own index to showPage.
  for (int i = 0; i < 3; ++i) {
    Button* tab = ui.button(&tabTrack->gameObject(), tabNames[i], view->tabOff, 17);
    tab->getComponent<Image>()->setSliced(theme.panelSprite, 28, 0.35f);
    RectTransform* r = tab->getComponent<RectTransform>();
    r->setAnchors({float(i) / 3, 0}, {float(i + 1) / 3, 1});
    r->setOffsets({4, 4}, {-4, -4});
    tab->pressedScale = 0.97f;
    if (Text* t = buttonLabel(*tab)) t->shadowOffset = {0, 0};
    // `i` is captured by value; a reference would dangle once the loop has ended.
    tab->onClick.addListener([rView, i] {
      if (rView) rView->showPage(size_t(i));
    });
    view->tabs.push_back(tab);
  }

  // Captures by reference, which is sound because it is called only while this function runs. Each
  // call appends to view->pages, so the order of the calls decides which tab opens which page.
  auto makePage = [&](const char* name) {
    RectTransform* p = createElement(name, panel);
    p->stretch(0, kContentBottom, 0, kContentTop);
    view->pages.push_back(&p->gameObject());
    return &p->gameObject();
  };

  // ---- Kick page: ShootDebug ----
  tc::GameObject* kick = makePage("Kick Page");
  auto [speed, speedValue] = ui.sliderRow(kick, 0, "Kick speed");
  auto [depth, depthValue] = ui.sliderRow(kick, kRowHeight, "Ball depth");
  auto [side, sideValue] = ui.sliderRow(kick, 2 * kRowHeight, "Ball side");
  auto [limit, limitValue] = ui.sliderRow(kick, 3 * kRowHeight, "After-touch limit");
  shootDebug->_sliderVelocityZ = speed;
  shootDebug->_labelSpeedZ = speedValue;
  shootDebug->_sliderBallZ = depth;
  shootDebug->_labelBallZ = depthValue;
  shootDebug->_sliderBallX = side;
  shootDebug->_labelBallX = sideValue;
  shootDebug->_sliderBallControlLimit = limit;
  shootDebug->_labelBallControlLimit = limitValue;
  bindSlider(speed, rShoot, &ShootDebug::OnChange_SlideSpeedZ);
  bindSlider(depth, rShoot, &ShootDebug::OnChange_SliderBallZ);
  bindSlider(side, rShoot, &ShootDebug::OnChange_SliderBallX);
  bindSlider(limit, rShoot, &ShootDebug::OnChange_SliderBallControlLimit);
  // The slider works in tenths of the limit: a limit of 4 puts it at 0.4. It is set without
  // notifying, so showing the current value doesn't run the change handler; for the same reason
  // the label has to be written separately on the next line.
  limit->setValueWithoutNotify(set.shoot->_ballControlLimit / 10);
  limitValue->text = formatPlain(set.shoot->_ballControlLimit);
  Text* hint = ui.label(&Builder::row(kick, 4 * kRowHeight + 4, 40)->gameObject(),
                        "Depth and side take effect with \"Same spot\".\nAfter-touch ends this far from the goal.",
                        TextAnchor::UpperLeft, 14);
  hint->color = theme.mutedTextColor;
  hint->lineSpacing = 1.05f;

  // The replay's two raw controls: play the last kick again, stop it.
  RectTransform* replayRow = Builder::row(kick, 5 * kRowHeight + 8, 38);
  ui.label(&replayRow->gameObject(), "Replay", TextAnchor::MiddleLeft);
  Button* debugPlay = ui.button(&replayRow->gameObject(), "Play", theme.buttonColor, 17);
  // Play and Stop hang from the same right-hand anchor, 114 units apart and 104 wide, which leaves
  // a gap of 10.
  debugPlay->getComponent<RectTransform>()->place({1, 0.5f}, {-118, 0}, {104, 38});
  debugPlay->gameObject().setName("Replay Play");
  debugPlay->onClick.addListener([] {
    if (RecordDebug::share) RecordDebug::share->Replay();
  });
  Button* debugStop = ui.button(&replayRow->gameObject(), "Stop", hexColor(0x5B6B85FF), 17);
  debugStop->getComponent<RectTransform>()->place({1, 0.5f}, {-4, 0}, {104, 38});
  debugStop->gameObject().setName("Replay Stop");
  debugStop->onClick.addListener([] {
    if (RecordDebug::share) RecordDebug::share->StopReplay();
  });

  // ---- Computer page: ShootAIDebug ----
  tc::GameObject* comp = makePage("Computer Page");
  auto [curve, curveValue] = ui.sliderRow(comp, 0, "Curve");
  auto [yMid, yMidValue] = ui.sliderRow(comp, kRowHeight, "Y middle");
  auto [yEnd, yEndValue] = ui.sliderRow(comp, 2 * kRowHeight, "Y end");
  auto [curveLevel, curveLevelValue] = ui.sliderRow(comp, 3 * kRowHeight, "Curve level");
  auto [difficulty, difficultyValue] = ui.sliderRow(comp, 4 * kRowHeight, "Difficulty");
  curve->setInteractable(false);  // shows the bend of the last computer kick
  // A disabled slider would normally look greyed out. This one is a readout, so its disabled tint
  // stays close to full strength.
  curve->colors.disabled = glm::vec4(1, 1, 1, 0.85f);
  curveValue->text = formatFourDecimals(0);
  aiDebug->_labelCurve = curveValue;
  aiDebug->_sliderCurveRange = curve;
  aiDebug->_labelYMiddle = yMidValue;
  aiDebug->_labelYEnd = yEndValue;
  bindSlider(yMid, rAi, &ShootAIDebug::onChange_yMiddle);
  bindSlider(yEnd, rAi, &ShootAIDebug::onChange_yEnd);
  bindSlider(curveLevel, rAi, &ShootAIDebug::onChange_CurveLevel);
  bindSlider(difficulty, rAi, &ShootAIDebug::onChange_Difficulty);
  // ShootAIDebug is given no label for curve level or difficulty, so the panel writes those two
  // texts itself with a second listener beside the bound one.
  curveLevel->onValueChanged.addListener([t = tc::Ref<Text>(curveLevelValue)](float v) {
    if (t) t->text = twoDecimals(v);
  });
  difficulty->onValueChanged.addListener([t = tc::Ref<Text>(difficultyValue)](float v) {
    if (t) t->text = twoDecimals(v);
  });
  if (ai) {
    // Maps the height range 0.145 to 4.3 onto 0 to 1: a middle height of 2.2225 gives 2.0775 /
    // 4.155 = 0.5. The end height below does the same with 3.5 as its upper bound, so 1.8225 lands
    // at 0.5 there.
    yMid->setValueWithoutNotify((ai->yMiddle - 0.145f) / (4.3f - 0.145f));
    yMidValue->text = formatPlain(ai->yMiddle);
    yEnd->setValueWithoutNotify((ai->yEnd - 0.145f) / (3.5f - 0.145f));
    yEndValue->text = formatPlain(ai->yEnd);
    curveLevel->setValueWithoutNotify(ai->_curveLevel);
    curveLevelValue->text = twoDecimals(ai->_curveLevel);
    difficulty->setValueWithoutNotify(ai->_difficulty);
    difficultyValue->text = twoDecimals(ai->_difficulty);
  }

  RectTransform* dirRow = Builder::row(comp, 5 * kRowHeight + 2, 38);
  ui.label(&dirRow->gameObject(), "Direction", TextAnchor::MiddleLeft);
  Dropdown* direction = createDropdown("Shoot Direction", &dirRow->gameObject(), {"Left", "Right", "Both"}, theme);
  direction->getComponent<RectTransform>()->place({1, 0.5f}, {0, 0}, {170, 38});
  // The stored direction is used directly as the option index, so the captions must stay in the
  // order of the enum's values. Without a ShootAI the choice falls back to index 2, "Both".
  direction->setValueWithoutNotify(ai ? int(ai->_shootDirection) : 2);
  direction->onValueChanged.addListener([rAi](int i) {
    if (rAi) rAi->onValueChanged_PopupShootDirection(i);
  });

  // The last row of the page runs from 332 to 368. The Shoot button is fixed to the page's bottom,
  // and at the reference height its top is at 432 - 50 = 382, so only 14 units are left between
  // them.
  RectTransform* forceRow = Builder::row(comp, 6 * kRowHeight - 4, 36);
  ui.label(&forceRow->gameObject(), "Player kicks", TextAnchor::MiddleLeft);
  Toggle* force = createToggle("Force Keeper", &forceRow->gameObject(), theme);
  force->getComponent<RectTransform>()->place({1, 0.5f}, {0, 0}, {64, 32});
  // Set before the listener is added and without notifying, so building the panel doesn't itself
  // change who kicks.
  force->setIsOnWithoutNotify(ai ? ai->willBeShootByUser : true);
  force->onValueChanged.addListener([rAi](bool on) {
    if (rAi) rAi->onChange_TestForceGKAI(on);
  });

  Button* shootButton = ui.button(comp, "Shoot", hexColor(0x22B573FF), 20);
  {
    RectTransform* r = shootButton->getComponent<RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};
    r->pivot = {0.5f, 0};
    r->anchoredPosition = {0, 4};
    r->sizeDelta = {-2 * kMargin, 46};
  }
  shootButton->onClick.addListener([rAi] {
    if (rAi) rAi->OnClick_Shoot();
  });

  // ---- Keeper page: GKDebug and GKHorizontalFlyDebug ----
  tc::GameObject* keep = makePage("Keeper Page");
  auto [level, levelValue] = ui.sliderRow(keep, 0, "Keeper level");
  auto [predict, predictValue] = ui.sliderRow(keep, kRowHeight, "Predict factor");
  auto [reach, reachValue] = ui.sliderRow(keep, 2 * kRowHeight, "Dive reach");
  gkDebug->_sliderLevelGK = level;
  gkDebug->_labelLevelGK = levelValue;
  gkDebug->_sliderPredictFactor = predict;
  gkDebug->_labelPredictFactor = predictValue;
  bindSlider(predict, rGk, &GKDebug::onValueChange_PredictFactor);
  if (keeper) predictValue->text = formatPlain(keeper->_predictFactor);
  // Dragging the level picks one of the computer's levels; the table's last
  // level is the player's and comes with the switch below.
  level->onValueChanged.addListener([s = tc::Ref<Slider>(level)](float v) {
    GoalKeeperLevel* table = GoalKeeperLevel::share.get();
    GoalKeeperHorizontalFly* fly = GoalKeeperHorizontalFly::share.get();
    // Setting the slider from code raises the same event as a finger does, so anything but a drag
    // is ignored; otherwise displaying a level could select one. Drags are also ignored while the
    // player controls the keeper. With no dive component at all, the drag still counts.
    if (!s || !s->dragging() || !table || (fly && !fly->IsAIControl())) return;
    // Rounds to the nearest level, then holds it below the last one. With a maximum of 4, 0.6
    // gives 2.4 and so level 2, while 1.0 gives 4 and is held at 3. The maximum must be at least
    // 1, since std::clamp needs its lower bound not to exceed the upper.
    const int l = std::clamp(int(std::lround(v * float(table->getMaxLevel()))), 0, table->getMaxLevel() - 1);
    // A drag sends many values that round to the same level; setLevel runs only when the level
    // really changes.
    if (l != table->_level) table->setLevel(l);
  });
  flyDebug->_sliderGKDeltaDistance = reach;
  flyDebug->_labelGKDeltaDistance = reachValue;
  bindSlider(reach, rFly, &GKHorizontalFlyDebug::onValueChange_GKDeltaDistance);

  RectTransform* beRow = Builder::row(keep, 3 * kRowHeight + 2, 36);
  ui.label(&beRow->gameObject(), "Be the keeper", TextAnchor::MiddleLeft);
  Toggle* beKeeper = createToggle("Be Keeper", &beRow->gameObject(), theme);
  beKeeper->getComponent<RectTransform>()->place({1, 0.5f}, {0, 0}, {64, 32});
  beKeeper->onValueChanged.addListener([rFly](bool on) {
    if (rFly) rFly->OnToggle_BeGoalKeeper(on);
  });
  Text* keepHint =
      ui.label(&Builder::row(keep, 4 * kRowHeight - 4, 40)->gameObject(),
               "While you keep goal, step with the\narrow buttons at the bottom right.", TextAnchor::UpperLeft, 14);
  keepHint->color = theme.mutedTextColor;

  // The keeper's side steps: big round buttons outside the panel.
  Button* left = ui.roundButton(root, "Keeper Left", "\xE2\x97\x80", hexColor(0x1B2433D9), 34);
  left->getComponent<RectTransform>()->place({1, 0}, {-132, 28}, {88, 88});
  Button* right = ui.roundButton(root, "Keeper Right", "\xE2\x96\xB6", hexColor(0x1B2433D9), 34);
  right->getComponent<RectTransform>()->place({1, 0}, {-28, 28}, {88, 88});
  auto* steps = root->addComponent<HeldSteps>();
  steps->left = left;
  steps->right = right;
  steps->fly = rFly;
  // Both start hidden, and nothing else in this function shows them; GKHorizontalFlyDebug is
  // handed both buttons below, along with the computer page's Shoot button.
  left->gameObject().setActive(false);
  right->gameObject().setActive(false);
  flyDebug->_buttonGKLeft = left;
  flyDebug->_buttonGKRight = right;
  flyDebug->_buttonShoot = shootButton;

  // ---- Footer: volume ----
  Image* line = createImage("Separator", panel, "", hexColor(0xFFFFFF1A));
  line->raycastTarget = false;
  {
    RectTransform* r = line->rectTransform();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};
    r->pivot = {0.5f, 0};
    r->anchoredPosition = {0, 66};
    r->sizeDelta = {-2 * kMargin, 1};
  }
  // row() pins to the top edge, so the lines below move the anchors and pivot to the bottom. Only
  // the size from row() is kept: 364 wide and 40 tall, covering 14 to 54 above the body's lower
  // edge, under the separator at 66.
  RectTransform* volumeRow = Builder::row(panel, 0, 40);
  volumeRow->anchorMin = {0, 0};
  volumeRow->anchorMax = {1, 0};
  volumeRow->pivot = {0.5f, 0};
  volumeRow->anchoredPosition = {0, 14};
  Text* volumeCaption = ui.label(&volumeRow->gameObject(), "Volume", TextAnchor::MiddleLeft);
  volumeCaption->rectTransform()->stretch(0, 0, 300, 0);
  Button* minus = ui.roundButton(&volumeRow->gameObject(), "Volume Minus", "\xE2\x88\x92", theme.trackColor, 22);
  minus->getComponent<RectTransform>()->place({0, 0.5f}, {76, 0}, {36, 36});
  Slider* volumeSlider = createSlider("Volume Slider", &volumeRow->gameObject(), theme);
  {
    RectTransform* r = volumeSlider->getComponent<RectTransform>();
    r->setAnchors({0, 0.5f}, {1, 0.5f});
    // Insets of 120 and 96 leave room for the caption and minus button on the left and the plus
    // button and percentage on the right. Of the row's 364 units the slider gets 148.
    r->setOffsets({120, -15}, {-96, 15});
  }
  Button* plus = ui.roundButton(&volumeRow->gameObject(), "Volume Plus", "+", theme.trackColor, 22);
  plus->getComponent<RectTransform>()->place({1, 0.5f}, {-50, 0}, {36, 36});
  Text* volumeValue = ui.label(&volumeRow->gameObject(), "0%", TextAnchor::MiddleRight);
  volumeValue->bold = true;
  volumeValue->color = ui.valueColor;
  volume->volumeSlider = volumeSlider;
  const tc::Ref<VolumeController> rVolume(volume);
  minus->onClick.addListener([rVolume] {
    if (rVolume) rVolume->MinusBtn();
  });
  plus->onClick.addListener([rVolume] {
    if (rVolume) rVolume->PlusBtn();
  });
  // The percentage follows the slider's change event, so a volume set without notifying would
  // leave the old text in place. Rounding matters because a plain cast would turn 28.999 into 28.
  volumeSlider->onValueChanged.addListener([t = tc::Ref<Text>(volumeValue)](float v) {
    if (t) t->text = std::to_string(int(std::lround(v * 100))) + "%";
  });

  // Has to come after the tabs, their colours and all three pages are in place, since it walks
  // both lists and paints the tabs.
  view->showPage(0);
  // Applied now as well as in start(), so the panel is already in the right state before the
  // view's first callback. It must follow the assignments of `panel` and `openButton`, because
  // setOpen silently skips either one while it is null.
  view->setOpen(openAtStart);
}

}  // namespace scenes
