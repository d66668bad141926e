// Computer kicks in the Practice scene with the keeper left out: 300 seeded
// kicks from random spots for each difficulty and curve level, without and
// with the wall standing. Figures:
//   goal_share       kicks whose ball crosses the goal line inside the mouth
//   post_distance_m  for those, the mean distance of the crossing from the nearer post's inner face
//   wall_hit_share   kicks the wall stops (0 without the wall)
//   bend_m           the mean sideways offset of the path's middle point: how much the kicks bend
//   ms_per_kick      cost of one kick, placement to the goal line or the verdict
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <initializer_list>

#include "game/kick/DemoShoot.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/ShootAI.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "scenes/Scenes.h"
#include "scenes/Systems.h"

namespace {

constexpr int kKicks = 300;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kPostInnerX = 3.66f, kBarY = 2.44f;  // metres

struct Figures {
  int kicks = 0, goals = 0, wallHits = 0;
  double postDistance = 0;  // metres, summed over goals
  double bend = 0;          // metres, summed over kicks
};

// What one kick did, from the events of the kick controller and the judge.
struct KickWatch {
  bool wall = false, verdict = false;
  float bend = 0;
  void onContact(const tc::Collision& c) { wall = wall || c.tag == "Wall"; }
  void onVerdict(bool, Area) { verdict = true; }
  void onCurve(float o) { bend = o; }
};

void startEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  tc::log::setQuiet(true);
  // The bench runs from <build>/bench; the generated assets sit in <build>/assets.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  tc::assets::setRoot((exe.parent_path() / "assets").string());
  scenes::addSystems(scenes::gameSystems());
  tc::Input::setScreenSize(1280, 720);
}

Figures kicks(float difficulty, float curve, bool wall, uint64_t seed) {
  startEngine();
  tc::Random::seed(seed);
  scenes::PracticeDef o;
  o.withKeeper = false;
  o.wall = wall;
  scenes::registerAll(o);
  tc::Engine& e = tc::Engine::get();
  e.loadSceneNow("Practice");
  e.frame(kDt);
  e.frame(kDt);
  ShootAI* ai = ShootAI::shareAI.get();
  ai->willBeShootByUser = false;
  KickWatch watch;
  Shoot::EventOnCollisionEnter.add(&watch, &KickWatch::onContact);
  GoalDetermine::EventFinishShoot.add(&watch, &KickWatch::onVerdict);
  ShootAI::EventChangeCurveRange.add(&watch, &KickWatch::onCurve);
  Figures f;
  for (int k = 0; k < kKicks; ++k) {
    DemoShoot::share->Reset(true);  // a new spot, and the wall for it
    e.frame(kDt);
    watch = {};
    ai->shoot(Direction::Both, curve, difficulty);
    glm::vec3 prev = ai->transform().position();
    const double end = tc::Time::time() + 5;
    while (tc::Time::time() < end && !watch.wall) {
      e.frame(kDt);
      const glm::vec3 cur = ai->transform().position();
      if (cur.z >= 0 && prev.z < 0) {
        const glm::vec3 at = prev + (cur - prev) * ((0 - prev.z) / (cur.z - prev.z));
        if (std::abs(at.x) < kPostInnerX && at.y > 0 && at.y < kBarY) {
          ++f.goals;
          f.postDistance += kPostInnerX - std::abs(at.x);
        }
        break;
      }
      prev = cur;
      if (watch.verdict) break;  // judged short of the line: off the woodwork, or stopped
    }
    f.wallHits += watch.wall ? 1 : 0;
    f.bend += std::abs(watch.bend);
    ++f.kicks;
  }
  Shoot::EventOnCollisionEnter.remove(&watch, &KickWatch::onContact);
  GoalDetermine::EventFinishShoot.remove(&watch, &KickWatch::onVerdict);
  ShootAI::EventChangeCurveRange.remove(&watch, &KickWatch::onCurve);
  e.reset();
  return f;
}

// Args: difficulty and curve level in tenths, wall 0 or 1.
void BM_ComputerKicks(benchmark::State& state) {
  const float difficulty = float(state.range(0)) / 10, curve = float(state.range(1)) / 10;
  const bool wall = state.range(2) != 0;
  const uint64_t seed = 1000 + uint64_t(state.range(0) * 100 + state.range(1) * 10 + state.range(2));
  Figures f;
  double ms = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    f = kicks(difficulty, curve, wall, seed);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["goal_share"] = double(f.goals) / f.kicks;
  state.counters["post_distance_m"] = f.goals ? f.postDistance / f.goals : 0;
  state.counters["wall_hit_share"] = double(f.wallHits) / f.kicks;
  state.counters["bend_m"] = f.bend / f.kicks;
  state.counters["ms_per_kick"] = ms / f.kicks;
}
BENCHMARK(BM_ComputerKicks)
    ->ArgNames({"difficulty_x10", "curve_x10", "wall"})
    ->ArgsProduct({{0, 5, 10}, {0, 10}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
