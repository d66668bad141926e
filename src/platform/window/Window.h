#pragma once
// The desktop window: SDL2 with a GL 3.3 core context. It feeds the mouse and
// touches to Input, reports focus loss and minimise as application pause, and
// writes screenshots.
#include <memory>
#include <string>

namespace tc {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool useMouse = true;  // false while a pointer script drives the pointer
  std::string title = "Top Corner";
};

class Window {
 public:
  // Null (with a log line) when no window or GL 3.3 context can be had.
  static std::unique_ptr<Window> open(const WindowOptions& options);
  ~Window();

  // Handles pending events; false once the window was asked to close.
  bool pollEvents();
  void swap();
  int width() const;  // drawable pixels
  int height() const;
  // Reads the back buffer just drawn and writes it as PNG. False on failure.
  bool saveScreenshot(const std::string& path) const;

 private:
  Window() = default;
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace tc
