#pragma once
// Scene authoring: every scene of the game, registered by name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "scenes/Stadiums.h"

class Wall;

namespace scenes {

// What the Practice scene is built from (the app fills it from its command line).
struct PracticeDef {
  const Stadium* stadium = &stadiums()[0];
  int ball = 0;                // ball skin 0..3
  bool wall = false;           // practice against the wall
  int keeperLevel = 6;         // practice keeper level
  bool withKeeper = true;      // tests of the kick alone leave the keeper out
  bool playerKeeps = false;    // practice in goal: the computer kicks, the player side-steps the keeper
  bool aiKicks = false;        // the computer kicks turn after turn against the computer keeper
  std::optional<Country> kit;  // the wall's kit; none: the stadium's own
  bool tuning = false;         // the tuning panel open at start
};

// Registers every scene; Practice is built from `practice` each time it loads.
void registerAll(const PracticeDef& practice);

// The Country of a kit name ("CoteDivoire", "None"), or nothing for an unknown name.
std::optional<Country> kitCountry(std::string_view name);
// Dresses the wall in a country's kit with new shirt numbers. The game's random
// draws (spots, paths) for a seed stay as they would be without it.
void dressWall(Wall& wall, Country country);

}  // namespace scenes
