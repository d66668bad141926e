// Buttons, sliders, toggles and drop-downs driven through the pointer.
#include <gtest/gtest.h>

#include "tests/platform/ui/UiFixture.h"

namespace tc::ui::test {
namespace {

class WidgetTest : public UiTest {
 protected:
  void SetUp() override {
    // The base set-up resets the engine, so the canvas can only be created after it.
    UiTest::SetUp();
    canvas = createCanvas("Canvas");
  }
  // The position is the lower-left corner. With the default size, a button at {100, 100} covers x
  // 100 to 300 and y 100 to 160, which is why {150, 130} counts as on it in the tests below. Each
  // button made here adds to the same click counter.
  Button* makeButton(glm::vec2 position, glm::vec2 size = {200, 60}) {
    Button* b = createButton("Button", &canvas->gameObject(), "Press", theme, glm::vec4(1));
    b->getComponent<RectTransform>()->place({0, 0}, position, size);
    b->onClick.addListener([this] { ++clicks; });
    return b;
  }
  Canvas* canvas = nullptr;
  Theme theme;
  int clicks = 0;
};

TEST_F(WidgetTest, ButtonClicksOnlyWhenPressAndReleaseAreOnIt) {
  struct Case {
    const char* name;
    glm::vec2 down, up;
    int clicks;
  } cases[] = {
      {"tap on it", {150, 130}, {150, 130}, 1},
      {"slides within it", {110, 110}, {290, 150}, 1},
      {"starts on it, ends off it", {150, 130}, {600, 400}, 0},
      {"starts off it, ends on it", {600, 400}, {150, 130}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's canvas and button; otherwise buttons would pile up at the same
    // spot. The reset leaves the canvas pointer stale, so it is set again at once. The input and
    // UI systems keep working across the reset and are not added again.
    Engine::get().reset();
    canvas = createCanvas("Canvas");
    makeButton({100, 100});
    clicks = 0;
    press(c.down);
    // The halfway point gives a real drag. For the two cases that cross the edge it is {375, 265},
    // already outside the button.
    move((c.down + c.up) * 0.5f);
    move(c.up);
    release(c.up);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(WidgetTest, LeavingAndComingBackStillClicks) {
  makeButton({100, 100});
  // The button keeps its press while the pointer is away. What decides the click is where the
  // release happens, not the path taken to it.
  press({150, 130});
  move({700, 500});
  move({160, 130});
  release({160, 130});
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, NonInteractableButtonNeverClicksButStillTakesThePress) {
  Button* b = makeButton({100, 100});
  b->setInteractable(false);
  tap({150, 130});
  b->press();  // a programmatic click obeys the flag too
  EXPECT_EQ(clicks, 0);
  // Press and release are split here because the consumed state has to be read while the pointer
  // is still down. The disabled button swallows the press, yet no widget is recorded as pressed.
  press({150, 130});
  EXPECT_TRUE(pointerConsumed());
  EXPECT_EQ(UiSystem::instance().pressedWidget(), nullptr);
  release({150, 130});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(b->tint(), b->colors.disabled);
}

TEST_F(WidgetTest, InactiveButtonIsNotClicked) {
  Button* b = makeButton({100, 100});
  b->gameObject().setActive(false);
  tap({150, 130});
  EXPECT_EQ(clicks, 0);
  // The pointer still rests at {150, 130}, so this also shows that an inactive button does not
  // count as UI under it.
  EXPECT_FALSE(pointerOverUi());
}

TEST_F(WidgetTest, PressedLookDarkensAndShrinksWhileHeldOverTheButton) {
  Button* b = makeButton({100, 100});
  // One frame lays the button out; its screen rectangle is read as the unpressed reference.
  frame();
  const Rect before = b->getComponent<RectTransform>()->screenRect();
  press({200, 130});
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(b->tint(), b->colors.pressed);
  EXPECT_EQ(buttonLabel(*b)->inheritedTint(), b->colors.pressed);
  // The tint is checked right after the press, but the scaled rectangle is read only after one
  // more frame has laid it out.
  frame();
  const Rect pressed = b->getComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(pressed.width(), before.width() * b->pressedScale, 1e-3f);
  EXPECT_NEAR(pressed.center().x, before.center().x, 1e-3f);  // about its centre, though its pivot is a corner
  // Held but outside, the button no longer looks pressed, although the pointer is still down.
  move({700, 500});
  EXPECT_FALSE(b->isPressed());
  release({700, 500});
  EXPECT_EQ(b->tint(), b->colors.normal);
}

TEST_F(WidgetTest, TopmostElementGetsThePress) {
  Button* below = makeButton({100, 100});
  int aboveClicks = 0;
  Button* above = createButton("Above", &canvas->gameObject(), "Above", theme, glm::vec4(1));
  // Covers x 150 to 350, so it shares x 150 to 300 with the lower button. The tap at x = 200 hits
  // both, the one at x = 120 just the lower.
  above->getComponent<RectTransform>()->place({0, 0}, {150, 100}, {200, 60});
  above->onClick.addListener([&] { ++aboveClicks; });
  tap({200, 130});  // where both overlap: the later sibling is drawn on top
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(clicks, 0);
  tap({120, 130});  // only the lower one here
  EXPECT_EQ(clicks, 1);

  // A higher sort order puts another canvas above, even over the later sibling.
  Canvas* top = createCanvas("Top", 5);
  // A plain image with no click handler still blocks: the tap below reaches neither button until
  // the image stops being a raycast target.
  Image* cover = createImage("Cover", &top->gameObject());
  cover->rectTransform()->stretch();
  tap({200, 130});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(clicks, 1);
  cover->raycastTarget = false;
  tap({200, 130});
  EXPECT_EQ(aboveClicks, 2);
  (void)below;
}

TEST_F(WidgetTest, ConsumedFromPressThroughReleaseFrameOnly) {
  makeButton({100, 100});
  Image* panel = createImage("Panel", &canvas->gameObject());
  // Anchored to the top-right corner, it covers x 980 to 1280 and y 420 to 720. The point {1200,
  // 650} is on it, while {640, 360} is on neither it nor the button.
  panel->rectTransform()->place({1, 1}, {0, 0}, {300, 300});  // plain image: takes presses, no widget
  struct Step {
    const char* name;
    int kind;  // 0 press, 1 move, 2 release, 3 idle
    glm::vec2 p;
    bool consumed;
  } steps[] = {
      {"press on the button", 0, {150, 130}, true}, {"drag off it", 1, {640, 360}, true},
      {"release off it", 2, {640, 360}, true},      {"next frame", 3, {640, 360}, false},
      {"press on the game", 0, {640, 360}, false},  {"drag over the button", 1, {150, 130}, false},
      {"release over it", 2, {150, 130}, false},    {"press on the plain panel", 0, {1200, 650}, true},
      {"release there", 2, {1200, 650}, true},      {"idle", 3, {1200, 650}, false},
  };
  // The place of the press decides for the whole gesture: one begun on the UI stays consumed when
  // dragged off, one begun on the game stays free when dragged over the button. The release frame
  // still belongs to the gesture, and the frame after it does not.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.kind == 0)
      press(s.p);
    else if (s.kind == 1)
      move(s.p);
    else if (s.kind == 2)
      release(s.p);
    else
      frame();
    EXPECT_EQ(pointerConsumed(), s.consumed);
  }
  // One gesture left the button before its release and another began outside it, so neither counts
  // as a click.
  EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, SliderClampsAndNotifiesOnlyOnChange) {
  Slider* s = createSlider("Slider", &canvas->gameObject(), theme);
  s->minValue = -2;
  s->maxValue = 3;
  std::vector<float> seen;
  s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
  // Range -2 to 3: 7 stops at 3 and -9 at -2. Setting -2 again and setting NaN both leave -2 in
  // place, so those two steps call no listener and four values are seen from six calls.
  struct Case {
    float set, value;
  } cases[] = {{1.5f, 1.5f}, {7, 3}, {-9, -2}, {-2, -2}, {std::nanf(""), -2}, {0.25f, 0.25f}};
  for (const Case& c : cases) {
    s->setValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.value) << c.set;
  }
  EXPECT_EQ(seen, (std::vector<float>{1.5f, 3, -2, 0.25f}));
  s->setValueWithoutNotify(2);
  EXPECT_EQ(seen.size(), 4u);
  // (2 - (-2)) / (3 - (-2)) = 4 / 5.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.8f);
  // Whole numbers round to the nearest: 1.6 gives 2 and 0.4 gives 0.
  s->wholeNumbers = true;
  s->setValue(1.6f);
  EXPECT_FLOAT_EQ(s->value(), 2);
  s->setValue(0.4f);
  EXPECT_FLOAT_EQ(s->value(), 0);
}

TEST_F(WidgetTest, SliderFollowsTheDragAndItsFillAndKnob) {
  Slider* s = createSlider("Slider", &canvas->gameObject(), theme);
  RectTransform* rt = s->getComponent<RectTransform>();
  rt->place({0, 0}, {100, 100}, {330, 30});  // knob travel: 300 units from x = 115
  std::vector<float> seen;
  s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
  frame();
  // 150 of the 300 units of travel gives 0.5; in the same way 240 gives 0.8 and 30 gives 0.1.
  press({115 + 150, 115});  // off the knob: jumps there
  EXPECT_NEAR(s->value(), 0.5f, 1e-4f);
  EXPECT_TRUE(s->dragging());
  move({115 + 240, 140});  // above the track still drags
  EXPECT_NEAR(s->value(), 0.8f, 1e-4f);
  move({2000, 115});  // past the end: clamped
  EXPECT_FLOAT_EQ(s->value(), 1);
  // No move comes first, so the release itself must apply its position. That makes four
  // notifications: 0.5, 0.8, 1 and 0.1.
  release({115 + 30, 115});
  EXPECT_NEAR(s->value(), 0.1f, 1e-4f);
  EXPECT_FALSE(s->dragging());
  frame();
  EXPECT_NEAR(s->handleRect->screenRect().center().x, 115 + 30, 1e-3f);
  EXPECT_NEAR(s->fillRect->screenRect().max.x, 115 + 30 + 2, 1e-3f);  // ends just under the knob centre
  EXPECT_EQ(seen.size(), 4u);

  // Grabbing the knob off-centre does not make it jump.
  const glm::vec2 knob = s->handleRect->screenRect().center();
  // The knob's centre is at x = 145 and it is grabbed at 153. The 8 units are kept as an offset,
  // so moving on by 60 adds 60 / 300 = 0.2 and gives 0.3 rather than a jump.
  press(knob + glm::vec2(8, 0));
  EXPECT_NEAR(s->value(), 0.1f, 1e-4f);
  move(knob + glm::vec2(8 + 60, 0));
  EXPECT_NEAR(s->value(), 0.3f, 1e-4f);
  release(knob + glm::vec2(8 + 60, 0));
}

TEST_F(WidgetTest, NonInteractableSliderIsAProgressBar) {
  Slider* s = createSlider("Bar", &canvas->gameObject(), theme);
  s->getComponent<RectTransform>()->place({0, 0}, {100, 100}, {330, 30});
  s->setInteractable(false);
  s->setValue(0.4f);
  frame();
  // If the bar took this press its value would become 270 / 300 = 0.9. It stays at 0.4, with the
  // knob at 115 + 0.4 * 300.
  press({115 + 270, 115});
  release({115 + 270, 115});
  EXPECT_FLOAT_EQ(s->value(), 0.4f);
  EXPECT_NEAR(s->handleRect->screenRect().center().x, 115 + 120, 1e-3f);
}

TEST_F(WidgetTest, ToggleFlipsOnClickAndShowsItsLook) {
  Toggle* t = createToggle("Toggle", &canvas->gameObject(), theme);
  t->getComponent<RectTransform>()->place({0, 0}, {100, 100}, {64, 32});
  std::vector<bool> seen;
  t->onValueChanged.addListener([&](bool on) { seen.push_back(on); });
  frame();
  EXPECT_FALSE(t->onGraphic->enabled());
  EXPECT_TRUE(t->offGraphic->enabled());
  tap({132, 116});
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(t->onGraphic->enabled());
  EXPECT_FALSE(t->offGraphic->enabled());
  press({132, 116});
  release({500, 500});  // released off it: no flip
  tap({132, 116});
  EXPECT_FALSE(t->isOn());
  t->setIsOnWithoutNotify(true);
  t->setIsOn(true);  // no change, no call
  // Just the two completed taps are reported. The slipped release, the silent set and the set to
  // the same value add nothing.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(WidgetTest, DropdownOpensPicksAndCloses) {
  Dropdown* d = createDropdown("Dropdown", &canvas->gameObject(), {"Left", "Right", "Both"}, theme);
  d->getComponent<RectTransform>()->place({0, 0}, {400, 400}, {200, 40});
  std::vector<int> seen;
  d->onValueChanged.addListener([&](int v) { seen.push_back(v); });
  // Updates the caption but calls no listener, which is why the list of seen values later holds
  // just the pick.
  d->setValueWithoutNotify(2);
  frame();
  EXPECT_EQ(d->captionText->text, "Both");

  tap(centre(d));
  ASSERT_TRUE(d->isExpanded());
  // The items need a frame of layout before their centres can be used as tap targets.
  frame();
  std::vector<Button*> items = d->items();
  ASSERT_EQ(items.size(), 3u);
  const glm::vec2 right = centre(items[1]);
  EXPECT_LT(right.y, 400);  // the list opens below
  tap(right);
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(d->captionText->text, "Right");

  // A click outside the list closes it and changes nothing, and does not reach what is below.
  Button* under = makeButton({900, 100});
  tap(centre(d));
  frame();
  ASSERT_TRUE(d->isExpanded());
  // The open list takes this tap although the button lies under the pointer: the list closes, the
  // button's counter stays at 0 and the value is unchanged.
  tap(centre(under));
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  frame();  // the list's objects are gone at the end of the frame
  EXPECT_EQ(GameObject::find("Dropdown List"), nullptr);

  // An index past the end is clamped to the last option, 2.
  d->setValue(9);
  EXPECT_EQ(d->value(), 2);
}

TEST_F(WidgetTest, DropdownOpensUpwardWithoutRoomBelow) {
  Dropdown* d = createDropdown("Dropdown", &canvas->gameObject(), {"A", "B", "C", "D"}, theme);
  // The box spans y 30 to 70, leaving 30 units below it. The four items must therefore lie above
  // its top edge at 70.
  d->getComponent<RectTransform>()->place({0, 0}, {400, 30}, {200, 40});
  frame();
  tap(centre(d));
  frame();
  ASSERT_EQ(d->items().size(), 4u);
  for (Button* item : d->items()) EXPECT_GT(centre(item).y, 70);
}

TEST_F(WidgetTest, HandlersMayDestroyTheirButton) {
  Button* b = makeButton({100, 100});
  // Runs after the counting listener that makeButton added, so the click is counted before the
  // button is destroyed from inside its own event. The second tap finds nothing to click.
  b->onClick.addListener([b] { destroy(&b->gameObject()); });
  tap({150, 130});
  EXPECT_EQ(clicks, 1);
  tap({150, 130});
  EXPECT_EQ(clicks, 1);
}

TEST(UiEventTest, AddRemoveAndOrder) {
  UiEvent<int> e;
  std::vector<int> calls;
  // The returned id is what removes this listener later. Listeners run in the order they were
  // added: 1 gives 1 and 10, and after the removal 2 gives just 20.
  const int a = e.addListener([&](int v) { calls.push_back(v); });
  e.addListener([&](int v) { calls.push_back(v * 10); });
  e.invoke(1);
  e.removeListener(a);
  e.invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 10, 20}));
  EXPECT_EQ(e.listenerCount(), 1u);
}

}  // namespace
}  // namespace tc::ui::test
