#include "platform/input/Input.h"

#include <algorithm>
#include <deque>
#include <sstream>

#include "platform/assets/Assets.h"
#include "platform/time/Time.h"

namespace tc {
namespace {
struct Raw {
  enum Kind { Press, Move, Release } kind;
  glm::vec2 p;
};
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
  st().width = std::max(1, w);
  st().height = std::max(1, h);
}

void Input::press(glm::vec2 p) { st().queue.push_back({Raw::Press, p}); }
void Input::move(glm::vec2 p) { st().queue.push_back({Raw::Move, p}); }
void Input::release(glm::vec2 p) { st().queue.push_back({Raw::Release, p}); }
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
  while (!s.queue.empty()) {
    const Raw r = s.queue.front();
    if (r.kind == Raw::Press && (pressed || released)) break;
    if (r.kind == Raw::Release && (released || pressed)) break;
    s.queue.pop_front();
    s.position = r.p;
    if (r.kind == Raw::Press && !s.held) {
      s.down = s.held = pressed = true;
    } else if (r.kind == Raw::Release && s.held) {
      s.held = false;
      s.up = released = true;
    }
  }
}

void Input::reset() { st() = State{}; }

void InputSystem::beginFrame() { Input::latch(); }

// ---- Pointer script ------------------------------------------------------

std::optional<std::string> PointerScript::parse(const std::string& text, PointerScript& out) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::string first;
    if (!(ls >> first)) continue;
    auto fail = [&](const std::string& why) { return "pointer script line " + std::to_string(number) + ": " + why; };
    std::string rest;
    if (first == "swipe") {
      Swipe s;
      if (!(ls >> s.t0 >> s.t1 >> s.p0.x >> s.p0.y >> s.p1.x >> s.p1.y))
        return fail("swipe needs <t0> <t1> <x0> <y0> <x1> <y1>");
      if (ls >> rest) return fail("unexpected text '" + rest + "'");
      if (s.t0 < 0 || s.t1 <= s.t0) return fail("swipe times must satisfy 0 <= t0 < t1");
      out.addSwipe(s);
      continue;
    }
    Event e;
    try {
      size_t used = 0;
      e.t = std::stod(first, &used);
      if (used != first.size()) throw std::invalid_argument(first);
    } catch (...) {
      return fail("expected a time in seconds or 'swipe', got '" + first + "'");
    }
    if (e.t < 0) return fail("negative time");
    std::string kind;
    if (!(ls >> kind)) return fail("missing event kind (down, move or up)");
    if (kind == "down")
      e.kind = Event::Down;
    else if (kind == "move")
      e.kind = Event::Move;
    else if (kind == "up")
      e.kind = Event::Up;
    else if (kind == "back")
      e.kind = Event::Back;
    else if (kind == "size")
      e.kind = Event::Size;
    else
      return fail("unknown event kind '" + kind + "' (down, move, up, back or size)");
    if (e.kind == Event::Size) {
      if (!(ls >> e.p.x >> e.p.y) || e.p.x < 1 || e.p.y < 1) return fail("size needs <width> <height> in pixels");
    } else if (e.kind != Event::Back && !(ls >> e.p.x >> e.p.y)) {
      return fail("missing <x> <y>");
    }
    if (ls >> rest) return fail("unexpected text '" + rest + "'");
    out.addEvent(e);
  }
  return std::nullopt;
}

std::optional<std::string> PointerScript::load(const std::string& path, PointerScript& out) {
  const std::optional<std::string> text = assets::readText(path);
  if (!text) return "cannot read pointer script " + path;
  return parse(*text, out);
}

void PointerScript::addEvent(Event e) {
  auto at = std::upper_bound(_events.begin() + ptrdiff_t(_next), _events.end(), e.t,
                             [](double t, const Event& x) { return t < x.t; });
  _events.insert(at, e);
}

void PointerScript::addSwipe(Swipe s) {
  _swipes.push_back(s);
  _swipeState.push_back(0);
}

bool PointerScript::finished() const {
  return _next >= _events.size() && std::all_of(_swipeState.begin(), _swipeState.end(), [](int s) { return s == 2; });
}

double PointerScript::endTime() const {
  double t = _events.empty() ? 0 : _events.back().t;
  for (const Swipe& s : _swipes) t = std::max(t, s.t1);
  return t;
}

void PointerScript::beginFrame() {
  // Real time of this frame; the tolerance keeps "0.5" due at a clock of 0.49999.
  const double now = Time::realtimeSinceStartup() + 1e-9;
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
    if (state == 0 && now >= s.t0) {
      Input::press(s.p0);
      state = 1;
    } else if (state == 1) {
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
