#pragma once
// What every match scene shows over the picture: the verdict banner and the
// first-kick hint; and Practice's running tally.
namespace scenes {

void buildHud();
void buildPracticeTally();

}  // namespace scenes
