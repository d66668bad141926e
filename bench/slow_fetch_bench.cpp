// Nothing waits on the network: the SingleShoot scene runs frame after frame at
// 60 frames a second while the remote config fetch hangs on a loopback server
// that answers after 5 s, and analytics batches go to a collector that is just
// as slow. Reports the longest frame against the 16.7 ms budget.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <unistd.h>
#include <chrono>

#include <filesystem>
#include <thread>

#include "game/services/AdsManager.h"
#include "platform/assets/Assets.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/net/Net.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "scenes/Scenes.h"
#include "scenes/ServiceManagers.h"
#include "scenes/Systems.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kBudget = 1.0 / 60.0;
constexpr double kAnswerAfter = 5.0;

void BM_FramesWhileAFetchHangs(benchmark::State& state) {
  httplib::Server server;
  auto slow = [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kAnswerAfter));  // the slow server, not the game
    res.set_content(R"({"show_banner": false})", "application/json");
  };
  server.Get("/config.json", slow);
  server.Post("/v1/logs", slow);
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();

  const auto dir = std::filesystem::temp_directory_path() / ("tc_slow_fetch_bench_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  tc::log::setQuiet(true);
  tc::net::setReachableOverride(true);
  for (auto _ : state) {
    tc::Engine& e = tc::Engine::get();
    e.reset();
    tc::Settings settings(dir.string());
    tc::Settings::setCurrent(&settings);
    settings.setInt("Once", 1);
    scenes::ServicesDef def;
    def.configUrl = "http://127.0.0.1:" + std::to_string(port) + "/config.json";
    def.analyticsUrl = "http://127.0.0.1:" + std::to_string(port) + "/v1/logs";
    auto run = std::make_unique<scenes::ServiceRun>(def, dir.string());
    const auto systems = scenes::gameSystems();
    scenes::addSystems(systems);
    tc::Input::setScreenSize(1280, 720);
    scenes::registerAll({});
    scenes::createServiceManagers();
    e.loadSceneNow("SingleShoot");
    AdsManager::Instance->LogEvent("single_gameplay");  // an upload to the slow collector too

    double longest = 0, longestLater = 0, fetchedAt = -1;  // seconds
    long frames = 0, over = 0, longestAt = 0;
    const auto start = Clock::now();
    auto last = start;
    while (std::chrono::duration<double>(Clock::now() - start).count() < kAnswerAfter + 1.5) {
      const auto t0 = Clock::now();
      e.frame(float(std::chrono::duration<double>(t0 - last).count()));
      last = t0;
      const double took = std::chrono::duration<double>(Clock::now() - t0).count();
      if (took > longest) longestAt = frames;
      longest = std::max(longest, took);
      if (frames > 0) longestLater = std::max(longestLater, took);
      over += took > kBudget;
      ++frames;
      if (fetchedAt < 0 && !AdsManager::RemoteGate("show_banner"))
        fetchedAt = std::chrono::duration<double>(Clock::now() - start).count();
      std::this_thread::sleep_until(t0 + std::chrono::duration<double>(kBudget));
    }
    state.counters["longest_frame_ms"] = longest * 1000;
    state.counters["frames_over_budget"] = double(over);
    state.counters["frames"] = double(frames);
    state.counters["longest_frame_index"] = double(longestAt);
    state.counters["longest_after_first_ms"] = longestLater * 1000;  // the first frame runs the scene's starts
    state.counters["remote_values_after_s"] = fetchedAt;
    state.counters["analytics_still_queued"] = double(tc::services::Analytics::current()->queued());
    e.applicationQuit();
    e.reset();
    scenes::removeSystems(systems);
    run.reset();  // stops the network: the hanging upload is cut off
  }
  server.stop();
  listener.join();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FramesWhileAFetchHangs)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Run from build/bench: the assets are one folder up.
  if (!std::getenv("TC_ASSETS_DIR"))
    tc::assets::setRoot((std::filesystem::path(argv[0]).parent_path() / ".." / "assets").lexically_normal().string());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
