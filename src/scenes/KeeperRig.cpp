#include "scenes/Rigs.h"

namespace scenes {

void buildKeeper(MatchSet&, const MatchSetDef&) {}

}  // namespace scenes
