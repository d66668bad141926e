// The real binary in a window with --verbose: the start-up timeline names each
// step once, in the order they happen, with times that never go back. Needs a
// display (ctest runs under xvfb-run); skipped without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/Topcorner.h"

namespace {

struct Step {
  std::string what;
  double at;
};

std::vector<Step> timeline(const std::string& out) {
  std::vector<Step> steps;
  std::istringstream in(out);
  const std::string tag = "[info] Start-up: ";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(tag, 0) != 0) continue;
    const size_t at = line.rfind(" at ");
    double ms = -1;
    if (at == std::string::npos || std::sscanf(line.c_str() + at, " at %lf ms", &ms) != 1) continue;
    steps.push_back({line.substr(tag.size(), at - tag.size()), ms});
  }
  return steps;
}

TEST(StartupTest, VerboseWindowRunLogsEachStepInOrder) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
  const e2e::Outcome run = e2e::topcorner("--scene Practice --frames 3 --dt 0.016666 --verbose");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<std::string> expected = {"options read",    "video started",       "window open",
                                             "GL context made", "settings store open", "scene Practice built",
                                             "shaders built",   "first frame drawn",   "sound"};
  const std::vector<Step> steps = timeline(run.out);
  std::vector<std::string> names;
  for (const Step& s : steps) names.push_back(s.what);
  // The last step says whether a sound device opened: the machine decides.
  if (!names.empty() && (names.back() == "sound device open" || names.back() == "no sound device"))
    names.back() = "sound";
  EXPECT_EQ(names, expected) << run.out;
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i].at, steps[i - 1].at) << steps[i].what;
}

TEST(StartupTest, WithoutVerboseThereIsNoTimeline) {
  const e2e::Outcome run = e2e::topcorner("--headless --frames 3");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(timeline(run.out).empty()) << run.out;
}

}  // namespace
