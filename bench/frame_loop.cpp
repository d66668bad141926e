// The bare frame loop: 1,000 objects with 3 components each, every component
// overriding the three update hooks with a little arithmetic.
#include <benchmark/benchmark.h>

#include "platform/scene/Scene.h"

namespace {

struct Spin : tc::Component {
  float angle = 0;
  void fixedUpdate() override { angle += 0.001f; }
  void update() override { angle += tc::Time::deltaTime(); }
  void lateUpdate() override { angle *= 0.999f; }
};

void populate(int objects) {
  tc::Engine::get().reset();
  tc::Time::setFixedDeltaTime(1.0f / 60.0f);  // one fixed step per frame
  for (int i = 0; i < objects; ++i) {
    auto* go = tc::GameObject::create("o");
    for (int c = 0; c < 3; ++c) go->addComponent<Spin>();
  }
  tc::Engine::get().frame(1.0f / 60.0f);  // starts
}

void BM_FrameLoop(benchmark::State& state) {
  const int objects = int(state.range(0));
  populate(objects);
  for (auto _ : state) tc::Engine::get().frame(1.0f / 60.0f);
  const double updates = 3.0 * objects * 3.0;  // components x hooks
  state.counters["ns_per_component_update"] = benchmark::Counter(
      updates * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  tc::Engine::get().reset();
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Objects whose components keep the default hooks cost nothing per frame.
struct Idle : tc::Component {};
void BM_FrameLoopIdleComponents(benchmark::State& state) {
  tc::Engine::get().reset();
  for (int i = 0; i < 1000; ++i) {
    auto* go = tc::GameObject::create("o");
    for (int c = 0; c < 3; ++c) go->addComponent<Idle>();
  }
  tc::Engine::get().frame(1.0f / 60.0f);
  for (auto _ : state) tc::Engine::get().frame(1.0f / 60.0f);
  tc::Engine::get().reset();
}
BENCHMARK(BM_FrameLoopIdleComponents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
