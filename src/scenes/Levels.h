#pragma once
// The authored levels of both match modes, read from assets/Levels/levels.json:
// {"single": [level, ...], "versus": [level, ...]}, fifteen of each, where a level is
// {"kicks": 3, "keeper": 0, "wall": false, "reward": [80, 99], "timeBonus": [100, 149],
//  "aiDifficulty": 0.5, "aiCurve": 0}. Keys left out take these values; "kicks" is the
// series' kick count, or each side's in versus; the two "ai" values steer the
// computer's kicks in versus.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace scenes {

inline constexpr int kMaxKicks = 10;

struct LevelDef {
  int kicks = 3;
  int keeper = 0;  // computer keeper level, 0..12
  bool wall = false;
  glm::ivec2 reward{80, 99};       // coins, inclusive
  glm::ivec2 timeBonus{100, 149};  // coins, inclusive
  float aiDifficulty = 0.5f;       // 0..1: how near the posts the computer aims
  float aiCurve = 0.0f;            // 0..1: how strongly its kicks bend
};

struct LevelBook {
  std::vector<LevelDef> single, versus;  // fifteen each
};

// Never fails: what cannot be used (bad JSON, a wrong type, a value out of range,
// a missing or extra level) is described in `problems` and replaced by the
// default or clamped into range.
LevelBook parseLevels(std::string_view text, std::vector<std::string>& problems);

// The book of the assets folder, read once; its problems are logged as warnings.
const LevelBook& levelBook();

}  // namespace scenes
