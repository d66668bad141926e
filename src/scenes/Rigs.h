#pragma once
// The animated bodies of a match scene: the keeper (with its clone) and the
// wall players. Each builder adds its objects to the scene being built and
// wires them into the match set.
#include "scenes/MatchSet.h"

namespace scenes {

// The keeper rig, its clone, the keeper components and their level definitions.
void buildKeeper(MatchSet& set, const MatchSetDef& def);
// The wall with its pool of players.
void buildWall(MatchSet& set, const MatchSetDef& def);
// The stadium around the pitch (ground, street or beach) and its light, sky and fog.
void buildStadium(MatchSet& set, const MatchSetDef& def);

}  // namespace scenes
