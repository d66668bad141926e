#pragma once
// The pitch and goal every match is played on, in metres. The goal line is
// z = 0 with the goal mouth about x = 0; kicks go toward +z.
namespace pitch {

inline constexpr float kPostInnerX = 3.66f;     // the posts' inner faces stand at x = +-this
inline constexpr float kBarHeight = 2.44f;      // underside of the bar
inline constexpr float kNetDepth = 2.0f;        // the back of the net, behind the line
inline constexpr float kPoleRadius = 0.06f;     // posts and bar
inline constexpr float kBallRadius = 0.16f;     // a placed ball rests at this height
inline constexpr float kShadowHeight = 0.015f;  // the ball's shadow, just clear of the ground
// The flash of the goal's target zones as a goal goes in (tint alpha, 0..1).
inline constexpr float kZoneFlashAlpha = 50.0f / 255.0f;

}  // namespace pitch
