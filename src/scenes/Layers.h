#pragma once
// Physics layers of a match scene.
#include <cstdint>

namespace scenes::layers {
constexpr int Default = 0;
constexpr int Ball = 8;
constexpr int AimSurface = 9;    // swipe rays only: the ball passes through it
constexpr int KeeperClone = 10;  // the clone's bones never collide

constexpr uint32_t bit(int layer) { return 1u << layer; }
// Swipe rays hit only the ball and the aim surface.
constexpr uint32_t swipeRays = bit(Ball) | bit(AimSurface);

// Sets the collision matrix for these layers.
void configure();
}  // namespace scenes::layers
