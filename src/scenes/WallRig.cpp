#include "scenes/Rigs.h"

namespace scenes {

void buildWall(MatchSet&, const MatchSetDef&) {}

}  // namespace scenes
