#include "scenes/Rigs.h"

namespace scenes {

void buildStadium(MatchSet&, const MatchSetDef&) {}

}  // namespace scenes
