#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Gl.h"
#include "platform/scene/Scene.h"

namespace tc {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool useMouse = true;
  bool paused = false;
  int fingers = 0;

  void setPaused(bool p) {
    if (p == paused) return;
    paused = p;
    Engine::get().applicationPause(p);
  }

#ifdef __EMSCRIPTEN__
  // A hidden page gets no more animation frames, so the pause (and the settings
  // commit that comes with it) runs here, in the page's own event, not in a frame.
  static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* impl) {
    static_cast<Impl*>(impl)->setPaused(e->hidden);
    return EM_FALSE;
  }
#endif
};

std::unique_ptr<Window> Window::open(const WindowOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::error(std::string("Cannot start video: ") + SDL_GetError());
    return nullptr;
  }
  // With no display SDL falls back to drawing nowhere; a window nobody sees would run forever.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    log::error("No display to open a window on (run with --headless for no window)");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  log::step("video started");
#ifdef __EMSCRIPTEN__
  // WebGL 2 on the page's canvas, which the page's style sizes: the window follows
  // it and its device pixel ratio (SDL resizes the drawing buffer to match).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // No depth buffer and no multisampling: the renderer draws the 3D picture into a
  // target of its own with depth, and smooths its edges at a fraction of the cost.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

  auto w = std::unique_ptr<Window>(new Window());
  w->_impl = std::make_unique<Impl>();
  w->_impl->useMouse = o.useMouse;
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  w->_impl->window =
      SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w->_impl->window) {
    log::error(std::string("Cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  log::step("window open");
  w->_impl->gl = SDL_GL_CreateContext(w->_impl->window);
  log::step("GL context made");
  if (!w->_impl->gl) {
    log::error(std::string("Cannot create a GL context: ") + SDL_GetError());
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  // The browser's animation callback paces the frames.
  emscripten_set_visibilitychange_callback(w->_impl.get(), false, Impl::onVisibility);
#else
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
#endif
  Input::setScreenSize(w->width(), w->height());
  return w;
}

Window::~Window() {
  if (!_impl) return;
#ifdef __EMSCRIPTEN__
  emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
#endif
  if (_impl->gl) SDL_GL_DeleteContext(_impl->gl);
  if (_impl->window) SDL_DestroyWindow(_impl->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_impl->window, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_impl->window, &w, &h);
  return h;
}

bool Window::pollEvents() {
  bool open = true;
  SDL_Event e;
  int winW = 1, winH = 1;
  SDL_GetWindowSize(_impl->window, &winW, &winH);
  // Mouse coordinates are in window points; the game works in drawable pixels, y up.
  const float sx = float(width()) / float(winW), sy = float(height()) / float(winH);
  auto toScreen = [&](int x, int y) { return glm::vec2(float(x) * sx, float(height()) - float(y) * sy); };
  auto setPaused = [&](bool paused) { _impl->setPaused(paused); };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            setPaused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            setPaused(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            Input::setScreenSize(width(), height());
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        // Android's back key arrives as AC_BACK; Escape stands in for it on a desktop.
        if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK || e.key.keysym.sym == SDLK_ESCAPE))
          Input::pressBack();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (_impl->useMouse && e.button.button == SDL_BUTTON_LEFT) Input::press(toScreen(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (_impl->useMouse && e.button.button == SDL_BUTTON_LEFT) Input::release(toScreen(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (_impl->useMouse) Input::move(toScreen(e.motion.x, e.motion.y));
        break;
      // The first finger also arrives as the mouse (SDL's default); fingers only add to the count.
      case SDL_FINGERDOWN:
        Input::setTouchCount(++_impl->fingers);
        break;
      case SDL_FINGERUP:
        _impl->fingers = std::max(0, _impl->fingers - 1);
        Input::setTouchCount(_impl->fingers);
        break;
      default:
        break;
    }
  }
  return open;
}

void Window::swap() { SDL_GL_SwapWindow(_impl->window); }

bool Window::saveScreenshot(const std::string& path) const {
  const int w = width(), h = height();
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the picture, not the framebuffer's alpha
  stbi_flip_vertically_on_write(1);
  // Encoded in memory and written here: stb's own file writer ignores a full disk.
  std::vector<unsigned char> png;
  auto append = [](void* out, void* data, int size) {
    auto* bytes = static_cast<unsigned char*>(data);
    static_cast<std::vector<unsigned char>*>(out)->insert(static_cast<std::vector<unsigned char>*>(out)->end(), bytes,
                                                          bytes + size);
  };
  errno = 0;
  bool ok = stbi_write_png_to_func(append, &png, w, h, 4, pixels.data(), w * 4) != 0;
  FILE* f = ok ? std::fopen(path.c_str(), "wb") : nullptr;
  ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) log::error("Cannot write screenshot " + path + (errno ? std::string(": ") + std::strerror(errno) : ""));
  return ok;
}

}  // namespace tc
