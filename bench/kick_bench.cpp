// Whole kicks, placement to verdict, in the headless Practice scene on one core:
// how many a second, and how many times faster than real time they simulate.
#include <benchmark/benchmark.h>

#include "game/kick/DemoShoot.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"
#include "scenes/Scenes.h"
#include "scenes/Systems.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
int gVerdicts = 0;
struct Counter {
  void on(bool, Area) { ++gVerdicts; }
} gCounter;

void setUp() {
  tc::log::setQuiet(true);
  tc::Engine& e = tc::Engine::get();
  e.reset();
  scenes::addSystems(scenes::gameSystems());
  tc::Input::setScreenSize(1280, 720);
  tc::Random::seed(3);
  scenes::registerAll({});
  e.loadSceneNow("Practice");
  GoalDetermine::EventFinishShoot.add(&gCounter, &Counter::on);
  for (int i = 0; i < 3; ++i) e.frame(kDt);
}

// One kick: a new spot, a swipe toward a random point of the goal, frames until the verdict.
// Returns the game seconds simulated.
double kick(std::mt19937& rng) {
  tc::Engine& e = tc::Engine::get();
  const double start = tc::Time::time();
  DemoShoot::share->Reset(true);
  e.frame(kDt);
  std::uniform_real_distribution<float> x(520, 760), y(420, 500);
  const glm::vec2 from{640, 165}, to{x(rng), y(rng)};
  tc::Input::press(from);
  e.frame(kDt);
  for (int i = 1; i <= 4; ++i) {
    tc::Input::move(from + (to - from) * (float(i) / 4));
    e.frame(kDt);
  }
  tc::Input::release(to);
  const int before = gVerdicts;
  for (int i = 0; i < 60 * 10 && gVerdicts == before; ++i) e.frame(kDt);
  return tc::Time::time() - start;
}

void BM_WholeKick(benchmark::State& state) {
  setUp();
  std::mt19937 rng(11);
  double gameSeconds = 0;
  for (auto _ : state) gameSeconds += kick(rng);
  state.counters["kicks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // Game seconds per wall second: the multiple of real time.
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_s_per_kick"] = gameSeconds / double(state.iterations());
  GoalDetermine::EventFinishShoot.remove(&gCounter, &Counter::on);
  tc::Engine::get().reset();
}
BENCHMARK(BM_WholeKick)->Unit(benchmark::kMillisecond)->MinTime(3);

// One frame of game logic, animation and physics with the ball in flight.
void BM_FlightFrame(benchmark::State& state) {
  setUp();
  std::mt19937 rng(5);
  tc::Engine& e = tc::Engine::get();
  int n = 0;
  for (auto _ : state) {
    if (n++ % 60 == 0) {
      state.PauseTiming();
      DemoShoot::share->Reset(true);
      e.frame(kDt);
      tc::Input::press({640, 165});
      e.frame(kDt);
      tc::Input::move({640, 460});
      e.frame(kDt);
      tc::Input::release({640, 460});
      state.ResumeTiming();
    }
    e.frame(kDt);
  }
  GoalDetermine::EventFinishShoot.remove(&gCounter, &Counter::on);
  tc::Engine::get().reset();
}
BENCHMARK(BM_FlightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
