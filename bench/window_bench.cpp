// The Practice scene in a real window for a fixed number of frames, without
// vsync, for each stadium: frames per second and the frame cost split into game
// logic (everything but the render phase) and drawing (the render phase plus the
// buffer swap, which is where a software rasteriser finishes the picture). Then
// the same frames again without the renderer, for the game logic alone. Kicks are
// swiped every few seconds so flights and goals are part of the run.
//
//   window_bench [--frames N] [--rounds R] [--size WxH] [--smooth on|off] [--stadium NAME]
// --smooth off draws without the renderer's edge smoothing, to see what it costs.
// Each stadium runs R times and the fastest round is reported: other work on a
// shared machine only ever slows a round down.
// Needs a display; run under `xvfb-run -a -s "-screen 0 1280x720x24"` on a
// machine without one. Prints "skipped" and succeeds when no window can open.
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/kick/GoalDetermine.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"
#include "platform/tween/Tween.h"
#include "platform/window/Window.h"
#include "scenes/Scenes.h"
#include "scenes/Systems.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time of every thread of the process (the rasteriser's too), ms. Unlike
// the wall clock it hardly moves when other work shares the machine.
double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

constexpr float kDt = 1.0f / 60;  // game and script time per frame, seconds

// Marks the start and the end of the renderer's phase: added just before and just after it.
struct PhaseMark : tc::System {
  Clock::time_point* at;
  explicit PhaseMark(Clock::time_point* t) : at(t) {}
  void render() override { *at = Clock::now(); }
};

// Counts the kicks judged, so a run shows it held flights and not only idle turns.
struct Verdicts {
  int count = 0;
  void onVerdict(bool, Area) { ++count; }
};

struct Figures {
  double wallMs = 0;   // all frames, poll to swap
  double cpuMs = 0;    // per frame, all threads
  double logicMs = 0;  // per frame
  double drawMs = 0;
  double trianglesPerFrame = 0, drawCallsPerFrame = 0, shadowTrianglesPerFrame = 0;
  int verdicts = 0;
};

// A swipe from the ball to the goal mouth every 5 s of script time, from 0.5 s.
std::string kickScript(int width, int height, int frames) {
  std::string s;
  const float sx = float(width) / 1280, sy = float(height) / 720;
  for (double t = 0.5; t < frames * kDt; t += 5) {
    char line[128];
    std::snprintf(line, sizeof line, "swipe %.2f %.2f %.0f %.0f %.0f %.0f\n", t, t + 0.1, 640 * sx, 165 * sy, 640 * sx,
                  460 * sy);
    s += line;
  }
  return s;
}

std::string loadAverage() {
  std::string s = "unknown\n";
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    char line[128] = {};
    if (std::fgets(line, sizeof line, f)) s = line;
    std::fclose(f);
  }
  return s;
}

Figures run(tc::Window* window, tc::Renderer* renderer, int frames, Clock::time_point* renderStart,
            Clock::time_point* renderEnd) {
  tc::Engine& engine = tc::Engine::get();
  Figures f;
  Verdicts verdicts;
  GoalDetermine::EventFinishShoot.add(&verdicts, &Verdicts::onVerdict);
  double logic = 0, draw = 0, triangles = 0, drawCalls = 0, shadowTriangles = 0;
  const auto start = Clock::now();
  const double cpu0 = cpuMs();
  for (int i = 0; i < frames; ++i) {
    if (window && !window->pollEvents()) break;
    const auto t0 = Clock::now();
    *renderStart = *renderEnd = t0;
    engine.frame(kDt);
    const auto t1 = Clock::now();
    if (window) window->swap();
    const auto t2 = Clock::now();
    const double render = renderer ? ms(*renderEnd - *renderStart) : 0;
    logic += ms(t1 - t0) - render;
    draw += render + ms(t2 - t1);
    if (renderer) {
      const tc::Renderer::Stats s = tc::Renderer::stats();
      triangles += s.triangles;
      drawCalls += s.drawCalls;
      shadowTriangles += s.shadowTriangles;
    }
  }
  GoalDetermine::EventFinishShoot.remove(&verdicts, &Verdicts::onVerdict);
  f.verdicts = verdicts.count;
  f.wallMs = ms(Clock::now() - start);
  f.cpuMs = (cpuMs() - cpu0) / frames;
  f.logicMs = logic / frames;
  f.drawMs = draw / frames;
  f.trianglesPerFrame = triangles / frames;
  f.drawCallsPerFrame = drawCalls / frames;
  f.shadowTrianglesPerFrame = shadowTriangles / frames;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600, width = 1280, height = 720, rounds = 3;
  tc::Renderer::Options ro;
  std::vector<std::string> stadiums;
  for (const scenes::Stadium& s : scenes::stadiums()) stadiums.emplace_back(s.name);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 2;
    } else if (a == "--smooth" && i + 1 < argc) {
      ro.smoothEdges = std::string(argv[++i]) != "off";
    } else if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--stadium" && i + 1 < argc) {
      stadiums = {argv[++i]};
      if (!scenes::findStadium(stadiums[0])) {
        std::fprintf(stderr, "window_bench: --stadium wants %s\n", scenes::stadiumNames().c_str());
        return 2;
      }
    } else {
      // Google Benchmark flags from bench/run.sh mean nothing here.
      if (a.rfind("--benchmark", 0) == 0) continue;
      std::fprintf(stderr,
                   "usage: window_bench [--frames N] [--rounds R] [--size WxH] [--smooth on|off] [--stadium NAME]\n");
      return 2;
    }
  }
  tc::log::setQuiet(true);
  if (!std::getenv("TC_ASSETS_DIR")) {
    // The benchmark sits in build/bench; the generated assets in build/assets.
    const auto exe = std::filesystem::canonical("/proc/self/exe").parent_path();
    tc::assets::setRoot((exe.parent_path() / "assets").string());
  }
  const auto dataDir = std::filesystem::temp_directory_path() / "topcorner-window-bench";
  std::filesystem::create_directories(dataDir);
  tc::Settings settings(dataDir.string());
  tc::Settings::setCurrent(&settings);

  tc::WindowOptions wo;
  wo.width = width;
  wo.height = height;
  wo.vsync = false;
  wo.useMouse = false;
  auto window = tc::Window::open(wo);
  if (!window) {
    std::printf("window_bench: no window can open here (no display?): skipped\n");
    return 0;
  }
  std::printf("window_bench: %dx%d, %u cores, GL %s (%s), %s, no vsync, %d frames of %.4f s\n", window->width(),
              window->height(), std::thread::hardware_concurrency(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              ro.smoothEdges ? "edge smoothing" : "no edge smoothing", frames, double(kDt));
  std::printf("load average %s", loadAverage().c_str());
  std::printf("best of %d rounds; cpu ms counts every thread, so it shows the work under a busy machine\n", rounds);
  std::printf("%-8s %7s %9s %9s %9s %9s %10s %6s %9s %6s | %11s %6s | %s\n", "stadium", "fps", "frame ms", "logic ms",
              "draw ms", "cpu ms", "triangles", "draws", "shadow tr", "kicks", "logic alone", "kicks", "bar");
  std::vector<tc::System*> systems;

  tc::Engine& engine = tc::Engine::get();
  Clock::time_point renderStart, renderEnd;
  PhaseMark before(&renderStart), after(&renderEnd);
  auto renderer = std::make_unique<tc::Renderer>(ro);
  // Loads the Practice scene on a stadium with the app's systems in the app's
  // order, the renderer between its two marks when drawing.
  auto load = [&](const std::string& stadium, tc::PointerScript& script, bool draw) {
    engine.reset();
    scenes::removeSystems(systems);
    scenes::SystemsDef def;
    def.pointerScript = &script;
    if (draw) def.draw = {&before, renderer.get(), &after};
    systems = scenes::gameSystems(def);
    scenes::addSystems(systems);
    tc::PhysicsSystem::instance().reset();
    tc::Input::reset();  // forgets the screen size too: the window's again
    tc::Input::setScreenSize(window->width(), window->height());
    tc::Random::seed(1);
    scenes::PracticeDef practice;
    practice.stadium = scenes::findStadium(stadium);
    scenes::registerAll(practice);
    engine.loadSceneNow("Practice");
  };
  bool allPass = true;
  for (const std::string& stadium : stadiums) {
    Figures best;
    for (int round = 0; round < rounds; ++round) {
      tc::PointerScript script;
      (void)tc::PointerScript::parse(kickScript(width, height, frames), script);
      load(stadium, script, true);
      run(window.get(), renderer.get(), 30, &renderStart, &renderEnd);  // first uploads and shader builds
      const Figures f = run(window.get(), renderer.get(), frames, &renderStart, &renderEnd);
      if (round == 0 || f.wallMs < best.wallMs) best = f;
    }
    // The same frames again with nothing drawn: the game's own cost.
    tc::PointerScript script;
    (void)tc::PointerScript::parse(kickScript(width, height, frames), script);
    load(stadium, script, false);
    const Figures logicOnly = run(nullptr, nullptr, frames, &renderStart, &renderEnd);

    const double fps = frames / (best.wallMs / 1000);
    const bool pass = fps >= 60;
    allPass &= pass;
    std::printf("%-8s %7.1f %9.2f %9.2f %9.2f %9.2f %10.0f %6.0f %9.0f %6d | %8.3f ms %6d | %s\n", stadium.c_str(), fps,
                best.wallMs / frames, best.logicMs, best.drawMs, best.cpuMs, best.trianglesPerFrame,
                best.drawCallsPerFrame, best.shadowTrianglesPerFrame, best.verdicts, logicOnly.logicMs,
                logicOnly.verdicts, pass ? "60+ fps" : "BELOW 60");
  }
  engine.reset();
  for (tc::System* s : systems) engine.removeSystem(s);
  renderer.reset();
  std::printf("load average %s", loadAverage().c_str());
  std::printf("window_bench: bar 60 frames per second at %dx%d: %s\n", width, height, allPass ? "met" : "NOT met");
  return 0;
}
