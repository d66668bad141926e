#pragma once
// Readies the scene for the next kick, in the order every turn driver uses:
// the ball on its spot first (its placement events fire), then slow motion
// off, the keepers, the judge, the wall for the new ball, and the cameras,
// which read the ball's new position.

// `newSpot`: a fresh random spot, otherwise the spot of the last kick.
// `wall`: the wall stands for this kick.
void resetTurn(bool newSpot, bool wall);
