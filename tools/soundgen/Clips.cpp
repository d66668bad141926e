/*
 * Holds the table that ties each clip's name and output path to a peak level and the function that
 * synthesises it. Every row fills exactly one of the two function slots and leaves the other null:
 * the twelve effects use the first, for mono, and the three loops use the last, for stereo. Code
 * walking the table must test which one is set before calling it.
 */
#include "Sounds.h"

namespace tc::soundgen {

namespace {
// Peaks: effects near full scale with headroom, beds lower so they sit under the effects.
const ClipDef kClips[] = {
    {"Shoot", "Sound/mixkit-hitting-soccer-ball-2112.wav", -1.0, makeKick, nullptr},
    {"GoalKeeper_Catch", "Sound/goalkeeper_catch.wav", -1.5, makeKeeperCatch, nullptr},
    {"Whistle", "Sound/whistle.wav", -2.0, makeWhistle, nullptr},
    {"Crowd_Goal", "Sound/crowd_goal.wav", -1.5, makeCrowdCheer, nullptr},
    {"Crowd_Out", "Sound/v7bp8nz-soccer-penalty-1_FuDby8iO.wav", -1.5, makeCrowdGroan, nullptr},
    {"Button", "Sound/button.wav", -3.0, makeButton, nullptr},
    {"Banner", "Sound/banner_swoosh.wav", -4.0, makeSwoosh, nullptr},
    {"Ball_Hit_Bar", "Sound/ball_hit_bar.wav", -1.5, makePostRing, nullptr},
    {"Ball_Hit_Net", "Sound/ball_hit_net.wav", -2.0, makeNetSwish, nullptr},
    {"Ball_Hit_Player_Wall", "Sound/ball_hit_player_wall.wav", -1.5, makeBodyThud, nullptr},
    {"Ball_Hit_Goal", "Sound/ball_hit_goal_signal.wav", -2.0, makeGoalJingle, nullptr},
    {"Ball_Hit_Goal_Extra", "Sound/ball_hit_goal_extra_signal.wav", -2.0, makeGoalFanfare, nullptr},
    {"BG_Crowd", "Sound/BG_crowd.ogg", -6.0, nullptr, makeCrowdAmbience},
    {"BG_Menu", "Sound/BG_Football_Menu.ogg", -3.0, nullptr, makeMenuMusic},
    {"BG_Menu1", "Sound/BG_Football_Fast.ogg", -3.0, nullptr, makeFastMusic},
};
}  // namespace

// The span views a static array, so it stays valid for the whole run and its length follows the
// rows.
std::span<const ClipDef> clips() { return kClips; }

}  // namespace tc::soundgen
