#pragma once
// Turns an earned rewarded video into its reward. Every request says what it is
// for; the handler gives that, in the scene it was asked in. A video that comes
// without a recorded request (or from another scene) is judged by the active
// scene and, in the menu, by the open panel.
#include <optional>

#include "platform/tasks/Tasks.h"

enum class RewardFor {
  Stadium,      // the menu's locked stadium named by MenuManager::RewardNum
  SingleLevel,  // the next single-player level
  VersusLevel,  // the next versus level
  Ball,         // the skin shown in the store
  MatchBonus,   // 500 coins after a match
};

// Records what the video is for, then asks AdsManagerNEW for one.
void requestReward(RewardFor what);
// What the last request in the active scene asked for, if anything.
std::optional<RewardFor> pendingReward();

// What AdsManagerNEW::HandleUserEarnedReward (the reward callback) does.
// Returns whether a reward was given.
bool giveEarnedReward();

// Hides the match screen's success notice after kSuccessNoticeSeconds of real
// time (the end panels freeze game time).
tc::Routine tempsucessoff();

// How long the success notice of a match bonus stays, real seconds.
inline constexpr float kSuccessNoticeSeconds = 1.5f;
