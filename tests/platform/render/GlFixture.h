#pragma once
// A hidden SDL window with a GL 3.3 core context for tests that draw. Skips when
// there is no display (run them under xvfb-run); each test gets a fresh Renderer.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "RenderFixture.h"

namespace tc::test {

class GlTest : public RenderTest {
 protected:
  static constexpr int kWidth = 320, kHeight = 240;

  // What window the test wants; a different one from the last test's is opened anew.
  virtual glm::ivec2 windowSize() const { return {kWidth, kHeight}; }
  virtual bool vsync() const { return true; }  // off lets a measuring run draw flat out
  virtual bool gles() const { return false; }  // GLES 3.0 (the phones' API) instead of GL 3.3 core

  static void TearDownTestSuite() { closeWindow(); }

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    openWindow(windowSize(), vsync(), gles());
    ASSERT_NE(context(), nullptr) << "a display but no GL context: " << SDL_GetError();
    RenderTest::SetUp();
    capture = std::make_unique<log::Capture>();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window(), &w, &h);
    Input::setScreenSize(w, h);
    renderer = std::make_unique<Renderer>();
    Engine::get().addSystem(renderer.get());
  }
  void TearDown() override {
    if (!renderer) return;
    Engine::get().removeSystem(renderer.get());
    RenderTest::TearDown();  // objects and their GL copies go while the renderer lives
    renderer.reset();
    // Shaders that do not build, or a target the driver refuses, say so in the log.
    for (const auto& line : capture->lines()) EXPECT_NE(line.level, log::Level::Error) << line.text;
    for (const auto& line : capture->lines()) EXPECT_NE(line.level, log::Level::Warning) << line.text;
    capture.reset();
  }

  static void openWindow(glm::ivec2 size, bool vsync, bool es) {
    struct Kind {
      glm::ivec2 size;
      bool vsync, es;
    };
    static Kind open{};
    if (window() && open.size == size && open.vsync == vsync && open.es == es) return;
    closeWindow();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);  // as the game's window: the renderer smooths edges
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window() = SDL_CreateWindow("render test", 0, 0, size.x, size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window()) return;
    context() = SDL_GL_CreateContext(window());
    if (context()) SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    open = {size, vsync, es};
  }
  static void closeWindow() {
    if (context()) SDL_GL_DeleteContext(context());
    if (window()) SDL_DestroyWindow(window());
    if (window()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    context() = nullptr;
    window() = nullptr;
  }

  int width() const { return Input::screenWidth(); }
  int height() const { return Input::screenHeight(); }

  // Runs a frame and returns the colour at a pixel (origin bottom-left), 0..1.
  glm::vec3 pixel(int x, int y) const {
    unsigned char p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
  glm::vec3 centre() const { return pixel(width() / 2, height() / 2); }
  void draw() { Engine::get().frame(1.0f / 60.0f); }

  static SDL_Window*& window() {
    static SDL_Window* w = nullptr;
    return w;
  }
  static SDL_GLContext& context() {
    static SDL_GLContext c = nullptr;
    return c;
  }

  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<log::Capture> capture;
};

inline void expectColor(glm::vec3 got, glm::vec3 want, float eps = 0.03f) {
  EXPECT_NEAR(got.r, want.r, eps) << "red";
  EXPECT_NEAR(got.g, want.g, eps) << "green";
  EXPECT_NEAR(got.b, want.b, eps) << "blue";
}

// An object with a mesh and one material.
inline MeshRenderer* addMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, glm::vec3 position,
                             const char* name = "Mesh") {
  auto* go = GameObject::create(name);
  go->transform().setPosition(position);
  return go->addComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

}  // namespace tc::test
