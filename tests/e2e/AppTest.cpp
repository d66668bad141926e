// The real binary, headless: options, pointer scripts and the event trace.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Result {
  int status;
  std::string out;
};

Result run(const std::string& args) {
  static const std::string data = [] {
    char tmpl[] = "/tmp/tc-e2e-XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  const std::string cmd = std::string(TC_BUILD_DIR) + "/topcorner --data-dir " + data + " " + args + " 2>&1";
  Result r{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::vector<nlohmann::json> events(const std::string& out) {
  std::vector<nlohmann::json> v;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    if (!line.empty() && line[0] == '{') v.push_back(nlohmann::json::parse(line));
    start = end + 1;
  }
  return v;
}

std::string script(const std::string& text) {
  const std::string path = std::filesystem::temp_directory_path() / ("tc-e2e-" + std::to_string(std::rand()) + ".txt");
  std::ofstream(path) << text;
  return path;
}

TEST(AppTest, HelpAndBadOptions) {
  EXPECT_EQ(run("--help").status, 0);
  const Result bad = run("--headless --bogus");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("unknown option --bogus"), std::string::npos);
  const Result scene = run("--headless --scene Nowhere --frames 1");
  EXPECT_NE(scene.status, 0);
  EXPECT_NE(scene.out.find("no scene named Nowhere"), std::string::npos);
}

TEST(AppTest, ABadPointerScriptLineStopsTheRunWithItsNumber) {
  const Result r = run("--headless --frames 5 --pointer " + script("0.1 down 5 5\n0.2 wiggle 5 5\n"));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("pointer script line 2: unknown event kind 'wiggle'"), std::string::npos) << r.out;
}

TEST(AppTest, SixHundredHeadlessFramesTraceEveryEventAsJson) {
  const Result r = run("--headless --frames 600 --events -");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto ev = events(r.out);
  ASSERT_FALSE(ev.empty());
  for (const auto& e : ev) {
    ASSERT_TRUE(e.contains("frame") && e.contains("t") && e.contains("name") && e.contains("args")) << e.dump();
    EXPECT_TRUE(e["args"].is_array());
    EXPECT_NE(e["name"].get<std::string>().find('.'), std::string::npos);
  }
  EXPECT_EQ(ev.front()["name"], "Shoot.EventChangeBallLimit");
}

TEST(AppTest, TheSameSeedGivesTheSameGame) {
  const std::string args = "--headless --frames 400 --seed 9 --events - --pointer " TC_SOURCE_DIR "/tests/data/straight_swipe.txt";
  const Result a = run(args), b = run(args);
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(events(a.out), events(b.out));
}

}  // namespace

namespace {

TEST(AppTest, AScriptedSwipeKicksAndScores) {
  const Result r = run("--headless --scene Practice --frames 600 --events - --pointer " TC_SOURCE_DIR "/tests/data/goal_swipe.txt");
  ASSERT_EQ(r.status, 0) << r.out;
  int shoot = -1, verdict = -1, i = 0;
  bool goal = false;
  for (const auto& e : events(r.out)) {
    if (e["name"] == "Shoot.EventShoot" && shoot < 0) shoot = i;
    if (e["name"] == "GoalDetermine.EventFinishShoot" && verdict < 0) {
      verdict = i;
      goal = e["args"][0].get<bool>();
    }
    ++i;
  }
  ASSERT_GE(shoot, 0);
  ASSERT_GT(verdict, shoot);
  EXPECT_TRUE(goal);
}

}  // namespace
