#pragma once
// Where a goal entered the goal mouth, and the verdict signature.
#include <cstdint>
#include <string>
#include <string_view>

enum class Area : int32_t {
  Top = 0,
  Left = 1,
  Right = 2,
  Normal = 3,
  CornerLeft = 4,  // also every goal that touched a post or the bar on its way in
  CornerRight = 5,
  None = 6,  // every miss; also "no post or bar touched"
};

// Normal and None are ordinary results; every other area is a critical (high-score) one.
inline bool isCritical(Area a) { return a != Area::Normal && a != Area::None; }
std::string_view areaName(Area a);

// The verdict: GoalDetermine::EventFinishShoot(isGoal, area).
using GoalEvent = void(bool isGoal, Area area);

// Event traces show areas by name.
void appendJson(std::string& out, Area a);
