#pragma once
// The match scenes "SingleShoot", "AI" and "Duel". They read the menu's choices
// (MenuChoices) and the saved progress when they are built.

namespace scenes {

void registerMatchScenes();

}  // namespace scenes
