// The reward callback of rewarded ads: what one earned reward does.
#include "game/ads/AdsManagerNEW.h"

void AdsManagerNEW::HandleUserEarnedReward() {
  if (VideoReward) {
    VideoReward->setActive(false);
    VideoReward->setActive(true);
  }
}
