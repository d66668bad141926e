// The level data: what the reader keeps, what it refuses, and the authored book.
#include "scenes/Levels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/progress/Progress.h"

namespace scenes::test {
namespace {

// Feeds JSON text to parseLevels and checks both results: the LevelBook and the list of problems.
// Whatever the text, the tests expect a playable book with full-length lists, and one line in
// problems for what had to be replaced. Most texts wrap a single level in an otherwise empty book,
// so two problems about the short lists come along with whatever that level itself causes. The
// last test reads the shipped level file, which has to pass without any problem.
std::string withLevel(const std::string& level) {
  return std::string(R"({"single": [)") + level + R"(], "versus": []})";
}

TEST(LevelsTest, AnAuthoredLevelIsReadAsWritten) {
  std::vector<std::string> problems;
  const LevelBook b =
      parseLevels(withLevel(R"({"kicks": 5, "keeper": 7, "wall": true, "reward": [100, 120], "timeBonus": [10, 20],)"
                            R"( "aiDifficulty": 0.25, "aiCurve": 1})"),
                  problems);
  // One level was given, yet both lists come back at full length, because missing levels are
  // filled in.
  ASSERT_EQ(b.single.size(), size_t(progress::kLevelCount));
  ASSERT_EQ(b.versus.size(), size_t(progress::kLevelCount));
  const LevelDef& l = b.single[0];
  EXPECT_EQ(l.kicks, 5);
  EXPECT_EQ(l.keeper, 7);
  EXPECT_TRUE(l.wall);
  EXPECT_EQ(l.reward, glm::ivec2(100, 120));
  EXPECT_EQ(l.timeBonus, glm::ivec2(10, 20));
  EXPECT_FLOAT_EQ(l.aiDifficulty, 0.25f);
  EXPECT_FLOAT_EQ(l.aiCurve, 1.0f);
  // Fourteen single levels and fifteen versus levels were missing.
  EXPECT_EQ(problems.size(), 2u);
}

struct BadCase {
  const char* level;
  const char* problem;  // the start of the one line about it
  LevelDef expect;
};

// Carries no state of its own; each BadCase becomes a separate test through GetParam().
class BadLevelTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadLevelTest, IsReportedAndPlayableAnyway) {
  const BadCase& c = GetParam();
  std::vector<std::string> problems;
  const LevelBook b = parseLevels(withLevel(c.level), problems);
  // Two lines come from the short lists, so a third shows that the bad level was reported as well.
  ASSERT_GE(problems.size(), 3u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // level's line comes second in the list.
  EXPECT_EQ(problems[1].rfind(std::string("single level 0: ") + c.problem, 0), 0u) << problems[1];
  const LevelDef& l = b.single[0];
  EXPECT_EQ(l.kicks, c.expect.kicks);
  EXPECT_EQ(l.keeper, c.expect.keeper);
  EXPECT_EQ(l.reward, c.expect.reward);
  EXPECT_FLOAT_EQ(l.aiDifficulty, c.expect.aiDifficulty);
}

// The default arguments are the values level 0 has when its text leaves reward or aiDifficulty
// out, so a case names only what differs.
LevelDef def(int kicks, int keeper, glm::ivec2 reward = {80, 99}, float ai = 0.5f) {
  LevelDef d;
  d.kicks = kicks;
  d.keeper = keeper;
  d.reward = reward;
  d.aiDifficulty = ai;
  return d;
}

// Numbers out of range move to the nearest bound (40 kicks become 10, -2 become 0), while values
// of the wrong kind fall back to the level's default, such as 3 kicks. 99999999999999 does not fit
// 32 bits and must still end at 10, so the range has to be checked before the value is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Levels, BadLevelTest,
    ::testing::Values(BadCase{R"({"kicks": 40})", "\"kicks\" 40 is outside 0..10; using 10", def(10, 0)},
                      BadCase{R"({"kicks": -2})", "\"kicks\" -2 is outside", def(0, 0)},
                      BadCase{R"({"keeper": 13})", "\"keeper\" 13 is outside 0..12; using 12", def(3, 12)},
                      BadCase{R"({"keeper": "hard"})", "\"keeper\" is not a whole number", def(3, 0)},
                      BadCase{R"({"kicks": 2.5})", "\"kicks\" is not a whole number", def(3, 0)},
                      BadCase{R"({"reward": [99, 80]})", "\"reward\" is not a range", def(3, 0)},
                      BadCase{R"({"reward": [1, 2, 3]})", "\"reward\" is not a pair", def(3, 0)},
                      BadCase{R"({"aiDifficulty": 7})", "\"aiDifficulty\" is outside 0..1", def(3, 0, {80, 99}, 1)},
                      BadCase{R"({"kicks": 99999999999999})", "\"kicks\" 99999999999999 is outside", def(10, 0)},
                      BadCase{R"([1, 2])", "is not an object", def(3, 0)}));

TEST(LevelsTest, TextThatIsNoBookGivesTheDefaultLevels) {
  // Empty text, no JSON, a wrong outer type, a wrong type for the list, and JSON cut off before
  // its end.
  for (const char* text : {"", "not json", "[1, 2]", R"({"single": 3})", "{\"single\": [{\"kicks\": 3}"}) {
    std::vector<std::string> problems;
    const LevelBook b = parseLevels(text, problems);
    EXPECT_FALSE(problems.empty()) << text;
    ASSERT_EQ(b.single.size(), size_t(progress::kLevelCount)) << text;
    EXPECT_EQ(b.single.front().keeper, 0);
    // The default levels climb too, from keeper 0 at the first to 12 at the last.
    EXPECT_EQ(b.single.back().keeper, 12);
  }
}

TEST(LevelsTest, TheAuthoredBookHasFifteenSoundLevelsOfEachModeGettingHarder) {
  // The path is built from the source directory, so the working directory does not matter. A file
  // that cannot be opened leaves the text empty, which the problems check then reports.
  std::ifstream in(TC_SOURCE_DIR "/assets/Levels/levels.json");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> problems;
  const LevelBook b = parseLevels(text.str(), problems);
  // The message is evaluated only when the check fails, which is when front() has an element to
  // return.
  EXPECT_TRUE(problems.empty()) << problems.front();
  for (const auto* mode : {&b.single, &b.versus}) {
    EXPECT_EQ(mode->front().keeper, 0) << "the first level is for anyone";
    EXPECT_EQ(mode->back().keeper, 12);
    for (size_t i = 1; i < mode->size(); ++i) {
      // Neighbours may be equal; a level just must not be easier or pay less than the one before
      // it.
      EXPECT_GE((*mode)[i].keeper, (*mode)[i - 1].keeper) << i;
      EXPECT_GE((*mode)[i].reward.x, (*mode)[i - 1].reward.x) << i;
      EXPECT_GT((*mode)[i].kicks, 0) << i;
    }
  }
}

}  // namespace
}  // namespace scenes::test
