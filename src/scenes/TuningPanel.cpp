#include "scenes/TuningPanel.h"

namespace scenes {

void buildTuningPanel(MatchSet&, bool) {}

}  // namespace scenes
