#pragma once
// How the things of a match feel to the physics: the ball's body and the
// surfaces it meets. Two touching surfaces combine by the engine's rules
// (restitution and friction multiply; rolling friction is a lever arm, metres).
#include <string>

#include "platform/physics/Physics.h"

namespace scenes {

struct BallBodyDef {
  float radius = 0.16f;      // metres
  float mass = 0.43f;        // kilograms
  float drag = 0.1f;         // per second: air slows a 25 m/s kick by about 2.5 m/s a second
  float angularDrag = 0.2f;  // per second: spin fades by a fifth a second
};

struct MatchPhysicsDef {
  BallBodyDef ball;
  tc::PhysicsMaterial football;   // the ball's own surface
  tc::PhysicsMaterial grass;      // the pitch
  tc::PhysicsMaterial goalFrame;  // posts and bar
  tc::PhysicsMaterial net;        // soaks the ball up
  tc::PhysicsMaterial body;       // keeper and wall players
};

MatchPhysicsDef defaultMatchPhysicsDef();
// Empty when every value is physical, else the first problem found.
std::string validate(const MatchPhysicsDef& def);
// What every match is built with: the default, validated on first use.
const MatchPhysicsDef& matchPhysics();

}  // namespace scenes
