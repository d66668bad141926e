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
#include "platform/audio/Audio.h"
#include "platform/events/Events.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "platform/window/Window.h"
#include "scenes/MatchScenes.h"
#include "scenes/Scenes.h"
#include "scenes/ServiceManagers.h"
#include "scenes/Systems.h"

namespace {

<<<<<<< HEAD
struct Options {
  bool headless = false;
  long frames = -1;  // -1: until the window closes (headless: 600)
  std::optional<double> dt;
  uint64_t seed = 1;
  std::string dataDir;
  std::string scene = "Practice";
  std::string events;
  std::string screenshot;
  std::string pointer;
  int width = 1280, height = 720;
  scenes::SceneOptions sceneOptions;
};

void usage() {
  std::puts(
      "usage: topcorner [options]\n"
      "  --headless          no window, no GPU, no sound device\n"
      "  --verbose           log the start-up timeline\n"
      "  --frames N          stop after N frames\n"
      "  --dt S              fixed frame time in seconds (default 1/60 headless)\n"
      "  --seed N            seed of the game's random source\n"
      "  --data-dir DIR      where the settings store lives\n"
      "  --scene NAME        first scene\n"
      "  --events FILE       every static event raised, one JSON object a line (- for stdout)\n"
      "  --pointer FILE      pointer script driving the pointer\n"
      "  --screenshot FILE   write the last frame as PNG (window only)\n"
      "  --size WxH          screen size in pixels\n"
      "  --stadium NAME      ground, street or beach\n"
      "  --ball N            ball skin 0..3\n"
      "  --wall              practice against the wall\n"
      "  --tuning            open the tuning panel at start\n"
      "  --keeper            practice in goal: the computer kicks, hold a finger on the\n"
      "                      left or right half of the screen to side-step the keeper\n"
      "  --ai-kicks          the computer kicks turn after turn (computer keeper)\n"
      "  --kit COUNTRY       the wall's kit: a country name such as Brazil, CoteDivoire\n"
      "                      or None (default: the stadium's own)\n"
      "  --keeper-level N    practice keeper level 0..12");
}

=======
>>>>>>> main
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "topcorner: %s\n", why.c_str());
  std::exit(2);
}

<<<<<<< HEAD
Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail("missing value after " + a);
      return argv[++i];
    };
    auto number = [&](const std::string& v) {
      char* end = nullptr;
      double d = std::strtod(v.c_str(), &end);
      if (v.empty() || *end) fail("not a number for " + a + ": " + v);
      return d;
    };
    if (a == "--headless")
      o.headless = true;
    else if (a == "--verbose")
      tc::log::setVerbose(true);
    else if (a == "--frames")
      o.frames = long(number(value()));
    else if (a == "--dt")
      o.dt = number(value());
    else if (a == "--seed")
      o.seed = uint64_t(number(value()));
    else if (a == "--data-dir")
      o.dataDir = value();
    else if (a == "--scene")
      o.scene = value();
    else if (a == "--events")
      o.events = value();
    else if (a == "--pointer")
      o.pointer = value();
    else if (a == "--screenshot")
      o.screenshot = value();
    else if (a == "--size") {
      std::string v = value();
      if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0)
        fail("--size wants WxH, got " + v);
    } else if (a == "--stadium") {
      o.sceneOptions.stadium = value();
      if (o.sceneOptions.stadium != "ground" && o.sceneOptions.stadium != "street" && o.sceneOptions.stadium != "beach")
        fail("--stadium wants ground, street or beach");
    } else if (a == "--ball") {
      o.sceneOptions.ball = int(number(value()));
      if (o.sceneOptions.ball < 0 || o.sceneOptions.ball > 3) fail("--ball wants 0..3");
    } else if (a == "--wall") {
      o.sceneOptions.wall = true;
    } else if (a == "--tuning") {
      o.sceneOptions.tuning = true;
    } else if (a == "--keeper") {
      o.sceneOptions.playerKeeps = true;
    } else if (a == "--ai-kicks") {
      o.sceneOptions.aiKicks = true;
    } else if (a == "--kit") {
      o.sceneOptions.kit = value();
      if (!scenes::kitCountry(o.sceneOptions.kit)) fail("--kit wants a country name, got " + o.sceneOptions.kit);
    } else if (a == "--keeper-level") {
      o.sceneOptions.keeperLevel = int(number(value()));
      if (o.sceneOptions.keeperLevel < 0 || o.sceneOptions.keeperLevel > 12) fail("--keeper-level wants 0..12");
    } else if (a == "--help" || a == "-h") {
      usage();
      std::exit(0);
    } else {
      fail("unknown option " + a + " (see --help)");
    }
  }
  if (o.dt && *o.dt <= 0) fail("--dt must be positive");
  if (o.sceneOptions.playerKeeps && o.sceneOptions.aiKicks) fail("--keeper and --ai-kicks exclude each other");
  return o;
}

=======
>>>>>>> main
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
<<<<<<< HEAD
  Options o = parse(argc, argv);
  tc::log::step("options read");
  tc::Random::seed(o.seed);

  if (!o.events.empty()) {
    gEvents = o.events == "-" ? stdout : std::fopen(o.events.c_str(), "w");
    if (!gEvents) fail("cannot write " + o.events);
    tc::setEventTracer(traceEvent);
  }

  tc::Settings settings(o.dataDir.empty() ? tc::Settings::defaultDataDir() : o.dataDir);
  tc::Settings::setCurrent(&settings);
  tc::SettingsCommit storeCommit;
  tc::log::step("settings store open");

=======
  const auto started = std::chrono::steady_clock::now();
  const app::Parsed parsed = app::parseOptions(std::vector<std::string_view>(argv + 1, argv + argc));
  if (parsed.help) {
    std::puts(app::usageText().c_str());
    return 0;
  }
  if (!parsed.error.empty()) fail(parsed.error);
  const app::Options& o = parsed.options;
  tc::Random::seed(o.seed);

  // Inputs are read and the scene checked before any output file is opened.
>>>>>>> main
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
  scenes::createServiceManagers();
  engine.loadSceneNow(o.scene);
  tc::log::step("scene " + o.scene + " built");

  int status = 0;
  const long frames = o.frames >= 0 ? o.frames : (o.headless ? 600 : -1);
  const double fixedDt = o.dt.value_or(1.0 / 60.0);
  auto last = std::chrono::steady_clock::now();
  for (long f = 0; frames < 0 || f < frames; ++f) {
    if (window && !window->pollEvents()) break;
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
        break;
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
  }
  // The one way out: the scene goes while the systems, the store and the GL context still live.
  engine.applicationQuit();
  engine.reset();
  scenes::removeSystems(systems);
  if (!closeEvents(o.events)) status = 1;
  return status;
}
