#pragma once
// Runs the real binary for end-to-end tests, with a fresh data folder, and
// reads its --events trace.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

struct Outcome {
  int status = 0;
  std::string out;     // standard output and error
  std::string events;  // the --events trace
};

// The trace goes to a file of its own so log lines never land inside it. The
// data folder is a fresh one unless `dataDir` names one (kept then).
inline Outcome topcorner(const std::string& args, const std::string& dataDir = "") {
  char tmpl[] = "/tmp/tc-e2e-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string trace = dir + "/events.jsonl";
  const std::string cmd = std::string(TC_BUILD_DIR) + "/topcorner --data-dir " + (dataDir.empty() ? dir : dataDir) +
                          " --events " + trace + " " + args + " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "popen failed", ""};
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(trace);
  r.events.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  return r;
}

// The JSON lines of a trace; only those of one event when a name is given.
inline std::vector<nlohmann::json> events(const std::string& trace, const std::string& name = "") {
  std::vector<nlohmann::json> v;
  size_t start = 0;
  while (start < trace.size()) {
    size_t end = trace.find('\n', start);
    if (end == std::string::npos) end = trace.size();
    const std::string line = trace.substr(start, end - start);
    if (!line.empty() && line[0] == '{') {
      nlohmann::json e = nlohmann::json::parse(line);
      if (name.empty() || e["name"] == name) v.push_back(std::move(e));
    }
    start = end + 1;
  }
  return v;
}

}  // namespace e2e
