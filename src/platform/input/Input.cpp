/*
 * Queues raw pointer and back events and turns them into per-frame state. Input's press, move and
 * release only append to a queue in one shared State; latch, run by InputSystem::beginFrame,
 * replays it into the flags and position that the getters read. PointerScript parses timed text
 * lines into events and swipes, and its beginFrame feeds those now due through the same Input
 * calls. It has to run before latch for its pointer events to count in the same frame. Screen size
 * and touch count bypass the queue and apply at once.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"

#include "platform/time/Time.h"

namespace tc {
namespace {
struct Raw {
  enum Kind { Press, Move, Release } kind;
  glm::vec2 p;
};
// down, up and back last from one latch to the next, while held stays until a release is taken.
struct State {
  std::deque<Raw> queue;
  bool down = false, held = false, up = false;
  glm::vec2 position{0};
  int extraTouches = 0;
  int backQueued = 0;
  bool back = false;
  int width = 1280, height = 720;
};
State& st() {
  static State s;
  return s;
}
}  // namespace

bool Input::pointerDown() { return st().down; }
bool Input::pointerHeld() { return st().held; }
bool Input::pointerUp() { return st().up; }
glm::vec2 Input::pointerPosition() { return st().position; }
int Input::touchCount() { return (st().held ? 1 : 0) + st().extraTouches; }
bool Input::anyHeld() { return touchCount() > 0; }
bool Input::backPressed() { return st().back; }
int Input::screenWidth() { return st().width; }
int Input::screenHeight() { return st().height; }
void Input::setScreenSize(int w, int h) {
  // At least 1 pixel, so neither side can be zero when divided by.
  st().width = std::max(1, w);
  st().height = std::max(1, h);
}

void Input::press(glm::vec2 p) { st().queue.push_back({Raw::Press, p}); }
void Input::move(glm::vec2 p) { st().queue.push_back({Raw::Move, p}); }
void Input::release(glm::vec2 p) { st().queue.push_back({Raw::Release, p}); }
// The held pointer already counts as one in touchCount(), so 3 fingers store 2 here.
void Input::setTouchCount(int count) { st().extraTouches = std::max(0, count - 1); }
void Input::pressBack() { ++st().backQueued; }

void Input::latch() {
  State& s = st();
  s.down = s.up = false;
  // One back press a frame, so that each reaches the game.
  s.back = s.backQueued > 0;
  if (s.back) --s.backQueued;
  // Take events up to the first change of the button that would undo one
  // already taken this frame; the rest waits for the next frame.
  bool pressed = false, released = false;
  // With Press, Move and Release queued at once, the first latch takes Press and Move and reports
  // down; the second takes Release and reports up. A quick tap is therefore never lost within one
  // frame.
  while (!s.queue.empty()) {
    const Raw r = s.queue.front();
    if (r.kind == Raw::Press && (pressed || released)) break;
    if (r.kind == Raw::Release && (released || pressed)) break;
    s.queue.pop_front();
    s.position = r.p;
    // A press while already held, or a release while not held, only moves the pointer and does not
    // end this frame's intake.
    if (r.kind == Raw::Press && !s.held) {
      s.down = s.held = pressed = true;
    } else if (r.kind == Raw::Release && s.held) {
      s.held = false;
      s.up = released = true;
    }
  }
}

// Also drops queued events and puts the screen size back to its default.
void Input::reset() { st() = State{}; }

void InputSystem::beginFrame() { Input::latch(); }

// ---- Pointer script ------------------------------------------------------

namespace {

constexpr int kMaxScreenSide = 16384;

// The whitespace-separated words of a line.
std::vector<std::string_view> words(std::string_view line) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}

// A finite number filling the whole word.
bool finite(std::string_view word, double& out) {
  // "1.5x" fails because parsing stops before the x; "inf" and "nan" do parse, so isfinite has to
  // reject them.
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

}  // namespace

std::optional<std::string> PointerScript::parse(const std::string& text, PointerScript& out) {
  // Collected locally and added to out only after the last line has parsed, so a failed script
  // leaves out unchanged. Nullopt means success.
  std::vector<Event> events;
  std::vector<Swipe> swipes;
  std::string_view rest = text;
  int number = 0;
  while (!rest.empty()) {
    const size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    // Blank and comment lines count too, so an error names the line as an editor shows it.
    ++number;
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> w = words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) { return "pointer script line " + std::to_string(number) + ": " + why; };
    // Each numeric word, or the first bad one quoted.
    double v[6] = {};
    auto numbers = [&](size_t from, size_t count, const char* what) -> std::optional<std::string> {
      if (w.size() < from + count) return fail(what);
      for (size_t k = 0; k < count; ++k)
        if (!finite(w[from + k], v[k])) return fail("expected a finite number, got " + log::quote(w[from + k]));
      if (w.size() > from + count) return fail("unexpected text " + log::quote(w[from + count]));
      return std::nullopt;
    };
    if (w[0] == "swipe") {
      if (auto e = numbers(1, 6, "swipe needs <t0> <t1> <x0> <y0> <x1> <y1>")) return e;
      const Swipe s{v[0], v[1], {float(v[2]), float(v[3])}, {float(v[4]), float(v[5])}};
      // t1 must be strictly later, since beginFrame divides by t1 - t0.
      if (s.t0 < 0 || s.t1 <= s.t0) return fail("swipe times must satisfy 0 <= t0 < t1");
      swipes.push_back(s);
      continue;
    }
    Event e;
    if (!finite(w[0], e.t)) return fail("expected a time in seconds or 'swipe', got " + log::quote(w[0]));
    if (e.t < 0) return fail("negative time");
    if (w.size() < 2) return fail("missing event kind (down, move or up)");
    if (w[1] == "down")
      e.kind = Event::Down;
    else if (w[1] == "move")
      e.kind = Event::Move;
    else if (w[1] == "up")
      e.kind = Event::Up;
    else if (w[1] == "back")
      e.kind = Event::Back;
    else if (w[1] == "size")
      e.kind = Event::Size;
    else
      return fail("unknown event kind " + log::quote(w[1]) + " (down, move, up, back or size)");
    if (e.kind == Event::Back) {
      // With a count of 0 only surplus words can fail, so the empty message is never shown.
      if (auto err = numbers(2, 0, "")) return err;
    } else if (e.kind == Event::Size) {
      if (auto err = numbers(2, 2, "size needs <width> <height> in pixels")) return err;
      // Whole pixels a screen can have: the values become ints.
      if (v[0] < 1 || v[1] < 1 || v[0] > kMaxScreenSide || v[1] > kMaxScreenSide)
        return fail("size needs <width> <height> in pixels");
    } else if (auto err = numbers(2, 2, "missing <x> <y>")) {
      return err;
    }
    // A Size event carries width and height in p; a Back event leaves it at zero.
    e.p = {float(v[0]), float(v[1])};
    events.push_back(e);
  }
  // Lines may come in any order; equal times keep theirs.
  out._events.insert(out._events.end(), events.begin(), events.end());
  // Sorts only from _next on: events already played stay behind it and are not played again.
  std::stable_sort(out._events.begin() + ptrdiff_t(out._next), out._events.end(),
                   [](const Event& a, const Event& b) { return a.t < b.t; });
  for (const Swipe& s : swipes) out.addSwipe(s);
  return std::nullopt;
}

std::optional<std::string> PointerScript::load(const std::string& path, PointerScript& out) {
  std::string why;
  const std::optional<std::string> text = assets::readText(path, &why);
  if (!text) return "cannot read pointer script " + path + " (" + why + ")";
  return parse(*text, out);
}

void PointerScript::addEvent(Event e) {
  // Goes after pending events of the same time. A time already past lands ahead of later pending
  // ones and plays at the next beginFrame.
  auto at = std::upper_bound(_events.begin() + ptrdiff_t(_next), _events.end(), e.t,
                             [](double t, const Event& x) { return t < x.t; });
  _events.insert(at, e);
}

void PointerScript::addSwipe(Swipe s) {
  _swipes.push_back(s);
  // Runs parallel to _swipes by index: 0 is waiting, 1 moving, 3 resting on the last point, 2
  // released.
  _swipeState.push_back(0);
}

bool PointerScript::finished() const {
  return _next >= _events.size() && std::all_of(_swipeState.begin(), _swipeState.end(), [](int s) { return s == 2; });
}

// Covers scripted times only. A swipe's release comes at least one frame after its t1, so
// finished() can still be false at this time.
double PointerScript::endTime() const {
  double t = _events.empty() ? 0 : _events.back().t;
  for (const Swipe& s : _swipes) t = std::max(t, s.t1);
  return t;
}

void PointerScript::beginFrame() {
  // Real time of this frame; the tolerance keeps "0.5" due at a clock of 0.49999.
  const double now = Time::realtimeSinceStartup() + 1e-9;
  // Takes everything that fell due since the last call, so a slow frame delays events but skips
  // none.
  while (_next < _events.size() && _events[_next].t <= now) {
    const Event& e = _events[_next++];
    switch (e.kind) {
      case Event::Down:
        Input::press(e.p);
        break;
      case Event::Move:
        Input::move(e.p);
        break;
      case Event::Up:
        Input::release(e.p);
        break;
      case Event::Back:
        Input::pressBack();
        break;
      case Event::Size:
        Input::setScreenSize(int(e.p.x), int(e.p.y));
        break;
    }
  }
  for (size_t i = 0; i < _swipes.size(); ++i) {
    const Swipe& s = _swipes[i];
    int& state = _swipeState[i];
    // One step per call: even if a single frame jumps past t1, the swipe still gives a press, a
    // move to its end and a release over three calls.
    if (state == 0 && now >= s.t0) {
      Input::press(s.p0);
      state = 1;
    } else if (state == 1) {
      // A swipe from 1 s to 2 s seen at 1.25 s gives k = 0.25, a quarter of the way. The clamp
      // makes a late frame land on p1 and not beyond it.
      const float k = float(std::clamp((now - s.t0) / (s.t1 - s.t0), 0.0, 1.0));
      Input::move(s.p0 + (s.p1 - s.p0) * k);
      if (now >= s.t1) state = 3;  // the last point is held for a frame, like a finger
    } else if (state == 3) {
      Input::release(s.p1);
      state = 2;
    }
  }
}

}  // namespace tc
