// The real binary, headless: options, pointer scripts and the event trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/Topcorner.h"

namespace {

using e2e::events;
using Result = e2e::Outcome;
Result run(const std::string& args) { return e2e::topcorner(args); }

std::string script(const std::string& text) {
  const std::string path = std::filesystem::temp_directory_path() / ("tc-e2e-" + std::to_string(std::rand()) + ".txt");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path reaches the binary.
  std::ofstream(path) << text;
  return path;
}

TEST(AppTest, HelpAndBadOptions) {
  EXPECT_EQ(run("--help").status, 0);
  const Result bad = run("--headless --bogus");
  // A bad option must give exactly 2, while the unknown scene below may give any non-zero status.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("unknown option '--bogus'"), std::string::npos);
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
  const Result r = run("--scene Practice --headless --frames 600 --events -");  // the trace on standard output
  ASSERT_EQ(r.status, 0) << r.out;
  const auto ev = events(r.out);
  ASSERT_FALSE(ev.empty());
  for (const auto& e : ev) {
    // Fatal, because the checks below read these keys.
    ASSERT_TRUE(e.contains("frame") && e.contains("t") && e.contains("name") && e.contains("args")) << e.dump();
    EXPECT_TRUE(e["args"].is_array());
    EXPECT_NE(e["name"].get<std::string>().find('.'), std::string::npos);
  }
  EXPECT_EQ(ev.front()["name"], "Shoot.EventChangeBallLimit");
}

TEST(AppTest, TheSameSeedGivesTheSameGame) {
  const std::string args =
      "--scene Practice --headless --frames 400 --seed 9 --pointer " TC_SOURCE_DIR "/tests/data/straight_swipe.txt";
  const Result a = run(args), b = run(args);
  ASSERT_EQ(a.status, 0);
  // Compares the whole traces, so a changed order, frame or argument fails as well as a missing
  // event.
  EXPECT_EQ(events(a.events), events(b.events));
}

}  // namespace

namespace {

TEST(AppTest, AScriptedSwipeKicksAndScores) {
  const Result r =
      run("--headless --scene Practice --frames 600 --pointer " TC_SOURCE_DIR "/tests/data/goal_swipe.txt");
  ASSERT_EQ(r.status, 0) << r.out;
  // Positions in the trace, with -1 for not seen. The "< 0" tests below keep the first occurrence
  // of each event, so a later kick or verdict does not replace it.
  int shoot = -1, verdict = -1, i = 0;
  bool goal = false;
  for (const auto& e : events(r.events)) {
    if (e["name"] == "Shoot.EventShoot" && shoot < 0) shoot = i;
    if (e["name"] == "GoalDetermine.EventFinishShoot" && verdict < 0) {
      verdict = i;
      goal = e["args"][0].get<bool>();
    }
    ++i;
  }
  // Must come before the order check: with shoot still at -1, a verdict without any kick would
  // pass it.
  ASSERT_GE(shoot, 0);
  ASSERT_GT(verdict, shoot);
  EXPECT_TRUE(goal);
}

}  // namespace
