// A frame's settings commit, with the store free and while another process
// holds its write lock: the second must cost no more than the first (a frame
// never waits for the lock; the change waits for a later frame).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/Store.h"

namespace {

void BM_FrameCommit(benchmark::State& state) {
  const bool locked = state.range(0) != 0;
  tc::log::setQuiet(true);
  char tmpl[] = "/tmp/tc-commit-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  {
    tc::Settings settings(dir);
    settings.setInt("cash", 1);
    settings.commit();
    sqlite3* other = nullptr;
    sqlite3_open((dir + "/settings.db").c_str(), &other);
    if (locked) sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int cash = 1;
    for (auto _ : state) {
      settings.setInt("cash", ++cash);
      settings.commit();
    }
    state.counters["still_pending"] = settings.dirty() ? 1 : 0;
    if (locked) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameCommit)->ArgName("locked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
