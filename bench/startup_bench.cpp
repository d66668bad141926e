// Start-up and memory of the real game in a window. Runs build/topcorner with
// --verbose and reads its start-up timeline: each step's median over the runs,
// warm (the driver's shader cache already holds the game's shaders) and cold
// (an empty cache each run; Mesa reads MESA_SHADER_CACHE_DIR, other drivers keep
// theirs, so there cold reads as warm). Then one longer run with kicks for the
// peak memory of the whole process (its high-water resident set).
//
//   startup_bench [--runs N] [--size WxH] [--stadium NAME] [--scene NAME]
// The scene is Practice unless named: the first 3D picture, the heaviest first frame.
// Needs a display; run under `xvfb-run -a -s "-screen 0 1920x1080x24"` on a
// machine without one. Prints "skipped" and succeeds when the game cannot open a window.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
  int status = -1;
  std::string log;
  double peakMb = 0;                    // high-water resident set, 10^6 bytes
  std::vector<std::string> order;       // steps as they came
  std::map<std::string, double> steps;  // ms since the process began
};

// Runs the game with `args`, its environment plus `env`, and collects its log.
Run launch(const std::string& exe, const std::vector<std::string>& args, const std::vector<std::string>& env) {
  Run r;
  int out[2];
  if (pipe(out) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> argStore = {exe};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore = env;
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return r;
  }
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) r.log.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakMb = double(usage.ru_maxrss) * 1024 / 1e6;  // ru_maxrss is in KiB
  size_t at = 0;
  const std::string tag = "Start-up: ";
  while ((at = r.log.find(tag, at)) != std::string::npos) {
    const size_t end = r.log.find('\n', at);
    const std::string line = r.log.substr(at + tag.size(), end - at - tag.size());
    at = end;
    const size_t t = line.rfind(" at ");
    double ms = 0;
    if (t == std::string::npos || std::sscanf(line.c_str() + t, " at %lf ms", &ms) != 1) continue;
    const std::string what = line.substr(0, t);
    if (!r.steps.count(what)) r.order.push_back(what);
    r.steps[what] = ms;
  }
  return r;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

// A swipe from the ball to the goal mouth every 5 s, as the window benchmark kicks.
std::string kickScript(int width, int height, double seconds) {
  std::string s;
  const double sx = width / 1280.0, sy = height / 720.0;
  for (double t = 0.5; t < seconds; t += 5) {
    char line[128];
    std::snprintf(line, sizeof line, "swipe %.2f %.2f %.0f %.0f %.0f %.0f\n", t, t + 0.1, 640 * sx, 165 * sy, 640 * sx,
                  460 * sy);
    s += line;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5, width = 1280, height = 720;
  std::string stadium = "ground", scene = "Practice";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return 2;
    } else if (a == "--stadium" && i + 1 < argc) {
      stadium = argv[++i];
    } else if (a == "--scene" && i + 1 < argc) {
      scene = argv[++i];
    } else {
      if (a.rfind("--benchmark", 0) == 0) continue;  // bench/run.sh passes Google Benchmark flags to all
      std::fprintf(stderr, "usage: startup_bench [--runs N] [--size WxH] [--stadium NAME] [--scene NAME]\n");
      return 2;
    }
  }
  const fs::path exe = fs::canonical("/proc/self/exe").parent_path().parent_path() / "topcorner";
  char tmpl[] = "/tmp/topcorner-startup-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::vector<std::string> args = {"--verbose",
                                         "--frames",
                                         "3",
                                         "--dt",
                                         "0.016667",
                                         "--size",
                                         size,
                                         "--stadium",
                                         stadium,
                                         "--data-dir",
                                         (dir / "data").string(),
                                         "--scene",
                                         scene};
  const std::string warmCache = "MESA_SHADER_CACHE_DIR=" + (dir / "warm").string();

  // Twice unmeasured: the driver writes its cache behind the game's back and a
  // short run may end before all of it is down.
  for (int i = 0; i < 2; ++i) {
    const Run r = launch(exe, args, {warmCache});
    if (r.status != 0 || !r.steps.count("first frame drawn")) {
      std::printf("startup_bench: the game opened no window here (no display?): skipped\n%s", r.log.c_str());
      fs::remove_all(dir);
      return 0;
    }
  }
  std::vector<Run> warm, cold;
  for (int i = 0; i < runs; ++i) {  // interleaved, so a busy spell hits both alike
    warm.push_back(launch(exe, args, {warmCache}));
    const fs::path empty = dir / ("cold" + std::to_string(i));
    cold.push_back(launch(exe, args, {"MESA_SHADER_CACHE_DIR=" + empty.string()}));
    fs::remove_all(empty);
  }

  // The memory run: 600 frames with a kick every 5 s.
  const fs::path script = dir / "kicks.txt";
  std::ofstream(script) << kickScript(width, height, 10);
  std::vector<std::string> memArgs = args;
  memArgs[2] = "600";
  memArgs.insert(memArgs.end(), {"--pointer", script.string()});
  const Run memory = launch(exe, memArgs, {warmCache});
  fs::remove_all(dir);

  std::printf("startup_bench: %s, %s on %s, %u cores, median of %d runs, load average %s\n", scene.c_str(),
              size.c_str(), stadium.c_str(), std::thread::hardware_concurrency(), runs, loadAverage().c_str());
  std::printf("%-24s %9s %9s   (ms since the process began)\n", "step", "warm", "cold");
  auto stepMedian = [](const std::vector<Run>& rs, const std::string& step) {
    std::vector<double> v;
    for (const Run& r : rs)
      if (auto it = r.steps.find(step); it != r.steps.end()) v.push_back(it->second);
    return median(v);
  };
  for (const std::string& step : warm.back().order)
    std::printf("%-24s %9.0f %9.0f\n", step.c_str(), stepMedian(warm, step), stepMedian(cold, step));
  const double w = stepMedian(warm, "first frame drawn"), c = stepMedian(cold, "first frame drawn");
  std::printf("startup_bench: first frame warm %.0f ms (bar 300): %s; cold %.0f ms (bar 600): %s\n", w,
              w <= 300 ? "met" : "NOT met", c, c <= 600 ? "met" : "NOT met");
  std::vector<double> peaks;
  for (const Run& r : warm) peaks.push_back(r.peakMb);
  std::printf(
      "startup_bench: peak memory of a 3-frame run %.1f MB; of a 600-frame run with kicks %.1f MB "
      "(%.1f MiB), bar 150 MB: %s\n",
      median(peaks), memory.peakMb, memory.peakMb * 1e6 / (1 << 20), memory.peakMb <= 150 ? "met" : "NOT met");
  if (memory.status != 0) std::printf("startup_bench: the memory run failed:\n%s", memory.log.c_str());
  return 0;
}
