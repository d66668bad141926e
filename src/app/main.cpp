// topcorner: the game in a window, or headless with a fixed frame time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "game/progress/Progress.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/events/Events.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/loop/Loop.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "platform/window/Window.h"
#include "scenes/MatchScenes.h"
#include "scenes/Scenes.h"
#include "scenes/ServiceManagers.h"
#include "scenes/Systems.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "topcorner: %s\n", why.c_str());
  std::exit(2);
}

// --events: one line per raised static event.
FILE* gEvents = nullptr;
void traceEvent(std::string_view name, std::string_view args) {
  std::fprintf(gEvents, "{\"frame\": %llu, \"t\": %.6g, \"name\": \"%.*s\", \"args\": %.*s}\n",
               static_cast<unsigned long long>(tc::Time::frameCount()), tc::Time::time(), int(name.size()), name.data(),
               int(args.size()), args.data());
}

// Writes what is left of the trace and closes it; false when any of it was lost.
bool closeEvents(const std::string& path) {
  if (!gEvents) return true;
  bool ok = std::fflush(gEvents) == 0 && !std::ferror(gEvents);
  if (gEvents != stdout) ok = std::fclose(gEvents) == 0 && ok;
  gEvents = nullptr;
  tc::setEventTracer(nullptr);
  if (!ok) std::fprintf(stderr, "topcorner: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  tc::app::returnLargeBlocksWhenFreed();
  const app::Parsed parsed = app::parseOptions(std::vector<std::string_view>(argv + 1, argv + argc));
  if (parsed.help) {
    std::puts(app::usageText().c_str());
    return 0;
  }
  if (!parsed.error.empty()) fail(parsed.error);
  const app::Options& o = parsed.options;
  tc::log::setVerbose(o.verbose);
  tc::log::step("options read");
  tc::Random::seed(o.seed);

  // Inputs are read and the scene checked before any output file is opened.
  tc::Engine& engine = tc::Engine::get();
  tc::PointerScript script;
  if (!o.pointer.empty()) {
    if (auto err = tc::PointerScript::load(o.pointer, script)) fail(*err);
  }
  scenes::registerAll(o.practice);
  if (!engine.hasScene(o.scene)) fail("no scene named " + o.scene);

  std::unique_ptr<tc::Window> window;
  if (!o.headless) {
    tc::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.vsync = !o.dt;  // a fixed frame time is for repeatable runs, not for the display
    wo.useMouse = o.pointer.empty();
    window = tc::Window::open(wo);
    if (!window) return 1;
  }

  if (!o.events.empty()) {
    gEvents = o.events == "-" ? stdout : std::fopen(o.events.c_str(), "w");
    if (!gEvents) fail("cannot write " + o.events + ": " + std::strerror(errno));
    tc::setEventTracer(traceEvent);
  }

  const std::string dataDir = o.dataDir.empty() ? tc::Settings::defaultDataDir() : o.dataDir;
  tc::Settings settings(dataDir);
  tc::Settings::setCurrent(&settings);
  tc::log::step("settings store open");
  scenes::ServiceRun services(o.services, dataDir);

  std::unique_ptr<tc::Renderer> renderer;  // after the window: it goes first, while the context lives
  if (window)
    renderer = std::make_unique<tc::Renderer>();
  else
    tc::Input::setScreenSize(o.width, o.height);
  scenes::SystemsDef systemsDef;
  if (!o.pointer.empty()) systemsDef.pointerScript = &script;
  if (renderer) systemsDef.draw = {renderer.get()};
  const std::vector<tc::System*> systems = scenes::gameSystems(systemsDef);
  scenes::addSystems(systems);

  // A match scene started here sees the choices the menu would have made.
  if (o.practice.stadium) MenuChoices::chooseStadium(scenes::stadiumChoice(*o.practice.stadium));
  MenuChoices::single = o.scene == "SingleShoot";
  MenuChoices::vsAI = o.scene == "AI";
  (MenuChoices::vsAI ? MenuChoices::LevelNum2 : MenuChoices::LevelNum) = o.level;
  // Ads and remote fetches wait for the player's consent: the splash starts
  // them once it is given, and a later run at once.
  if (progress::consentGiven()) scenes::createServiceManagers();
  engine.loadSceneNow(o.scene);
  tc::log::step("scene " + o.scene + " built");

  int status = 0;
  const long frames = o.frames >= 0 ? o.frames : (o.headless ? 600 : -1);
  const double fixedDt = o.dt.value_or(1.0 / 60.0);
  auto last = std::chrono::steady_clock::now();
  long f = 0;
  tc::runMainLoop([&] {
    if ((frames >= 0 && f >= frames) || tc::app::quitRequested()) return false;
    if (window && !window->pollEvents()) return false;
    double dt = fixedDt;
    if (window && !o.dt) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
      if (f == 0) dt = fixedDt;
    }
    engine.frame(float(dt));
    if (window) {
      const bool lastFrame = frames >= 0 && f == frames - 1;
      if (lastFrame && !o.screenshot.empty() && !window->saveScreenshot(o.screenshot)) {
        status = 1;
        return false;
      }
      window->swap();
      // Opening the sound device blocks for a while: do it once the first picture is up.
      // Sources already playing join in where they are.
      if (f == 0) {
        tc::log::step("first frame drawn");
        tc::log::info("First frame drawn " + std::to_string(int(tc::log::sinceStart())) + " ms after start");
        tc::log::step(tc::Audio::startDevice() ? "sound device open" : "no sound device");
        last = std::chrono::steady_clock::now();  // the wait is not game time
      }
    }
    ++f;
    return true;
  });
  if (tc::app::quitRequested())
    tc::log::info("Quit by the player after " + std::to_string(tc::Time::frameCount()) + " frames");
  // The one way out: the scene goes while the systems, the store and the GL context still live.
  engine.applicationQuit();
  engine.reset();
  scenes::removeSystems(systems);
  if (!closeEvents(o.events)) status = 1;
  return status;
}
