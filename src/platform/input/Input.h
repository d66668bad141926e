#pragma once
// The primary pointer and touches, in screen pixels with the origin at the
// bottom-left and y up. Fed by the window (mouse and touch), by a pointer script
// headless, or by tests; latched once per frame so a press and a release in the
// same frame are still seen one frame apart.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Scene.h"

namespace tc {

class Input {
 public:
  static bool pointerDown();  // pressed this frame
  static bool pointerHeld();  // down now (includes the frame of the press)
  static bool pointerUp();    // released this frame
  static glm::vec2 pointerPosition();
  static int touchCount();
  static bool anyHeld();  // any pointer or touch held
  // The device's back key (Escape on a desktop) went down this frame.
  static bool backPressed();

  static int screenWidth();
  static int screenHeight();
  static void setScreenSize(int width, int height);

  // Sources queue raw events; the frame start latches them.
  static void press(glm::vec2 position);
  static void move(glm::vec2 position);
  static void release(glm::vec2 position);
  static void setTouchCount(int count);  // extra fingers beyond the pointer
  static void pressBack();

  static void latch();  // start of frame; the engine's input system calls it
  static void reset();  // forget all state (tests, scene-independent)
};

// Latches input at step 1 of every frame.
class InputSystem : public System {
 public:
  void beginFrame() override;
};

// A headless pointer script: one event a line,
//   <seconds> down|move|up <x> <y>
//   <seconds> back                         the back key
//   <seconds> size <width> <height>        the screen turns or is resized
//   swipe <t0> <t1> <x0> <y0> <x1> <y1>   press at t0, a move every frame, release at t1
// Seconds are real time since start, so a script can press a button while the
// game is paused. '#' starts a comment.
class PointerScript : public System {
 public:
  struct Event {
    double t;
    enum Kind { Down, Move, Up, Back, Size } kind;
    glm::vec2 p;  // Size: width and height
  };
  struct Swipe {
    double t0, t1;
    glm::vec2 p0, p1;
  };

  // Parses the text; on a bad line returns an error naming the line and why.
  static std::optional<std::string> parse(const std::string& text, PointerScript& out);
  static std::optional<std::string> load(const std::string& path, PointerScript& out);

  void addEvent(Event e);
  void addSwipe(Swipe s);
  bool finished() const;
  double endTime() const;

  void beginFrame() override;  // feeds what is due by now, before the latch

 private:
  std::vector<Event> _events;  // sorted by time
  std::vector<Swipe> _swipes;
  size_t _next = 0;
  std::vector<int> _swipeState;  // 0 waiting, 1 moving, 3 releasing, 2 done
};

}  // namespace tc
