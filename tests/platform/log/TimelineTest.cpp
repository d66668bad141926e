// The start-up timeline: silent unless verbose; each step says when it came
// and how long after the step before it.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/log/Log.h"

namespace {

struct Step {
  double at = -1, since = -1;
};

Step parse(const std::string& line, const std::string& what) {
  Step s;
  const std::string format = "Start-up: " + what + " at %lf ms (+%lf ms)";
  if (std::sscanf(line.c_str(), format.c_str(), &s.at, &s.since) != 2) return Step{};
  return s;
}

TEST(TimelineTest, StepsAreLoggedOnlyWhenVerboseInOrderOfTime) {
  tc::log::setQuiet(true);
  tc::log::Capture capture;
  tc::log::setVerbose(false);
  tc::log::step("hidden");
  EXPECT_TRUE(capture.lines().empty());

  tc::log::setVerbose(true);
  tc::log::step("first");
  const double before = tc::log::sinceStart();
  tc::log::step("second");
  tc::log::setVerbose(false);
  ASSERT_EQ(capture.lines().size(), 2u);
  const Step first = parse(capture.lines()[0].text, "first"), second = parse(capture.lines()[1].text, "second");
  EXPECT_EQ(capture.lines()[0].level, tc::log::Level::Info);
  ASSERT_GE(first.at, 0) << capture.lines()[0].text;
  ASSERT_GE(second.at, 0) << capture.lines()[1].text;
  // Times are rounded to whole milliseconds.
  EXPECT_GE(second.at + 0.5, before);
  EXPECT_LE(second.at - 0.5, tc::log::sinceStart());
  EXPECT_NEAR(second.since, second.at - first.at, 1.0);
}

}  // namespace
