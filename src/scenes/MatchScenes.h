#pragma once
// The match scenes "SingleShoot", "AI" and "Duel". They read the menu's choices
// (MenuChoices) and the saved progress when they are built.

#include "game/progress/Progress.h"

namespace scenes {

struct Stadium;

void registerMatchScenes();

// The menu's stadium choice for a stadium of the registry, and back.
progress::Stadium stadiumChoice(const Stadium& stadium);
const Stadium& stadiumOf(progress::Stadium choice);

}  // namespace scenes
