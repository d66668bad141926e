#pragma once
// The Practice scene's collapsible tuning panel: kick, computer-kick and keeper
// values on sliders, the keeper's move buttons, the computer-kick button and
// the volume control.
#include "scenes/MatchSet.h"

namespace scenes {

void buildTuningPanel(MatchSet& set, bool openAtStart);

}  // namespace scenes
