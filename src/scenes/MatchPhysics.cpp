#include "scenes/MatchPhysics.h"

#include "game/core/Pitch.h"
#include "platform/log/Log.h"

namespace scenes {

// Each surface is one side's share of a contact: football on grass bounces with
// 0.85 x 0.75 = 0.64 (a 2 m drop comes back to about 0.8 m) and slides with
// friction 0.5 x 1.0 = 0.5. Grass holds the rolling resistance: its 0.025 m lever
// against the ball's friction slows a ball rolling at 5 m/s to rest in about
// 13 m (six seconds, with the ball's air drag).
MatchPhysicsDef defaultMatchPhysicsDef() {
  MatchPhysicsDef d;
  d.ball.radius = pitch::kBallRadius;
  d.football = {0.85f, 0.5f, 0.0f, 0.0f};
  d.grass = {0.75f, 1.0f, 0.025f, 0.01f};
  d.goalFrame = {0.8f, 0.5f, 0.0f, 0.0f};
  d.net = {0.1f, 1.0f, 0.2f, 0.05f};
  d.body = {0.4f, 0.8f, 0.0f, 0.0f};
  return d;
}

std::string validate(const MatchPhysicsDef& def) {
  const BallBodyDef& b = def.ball;
  if (!(b.radius > 0) || !(b.mass > 0)) return "the ball needs a radius and a mass above 0";
  if (!(b.drag >= 0) || !(b.angularDrag >= 0)) return "the ball's drags must not be negative";
  const struct {
    const char* name;
    const tc::PhysicsMaterial& m;
  } surfaces[] = {{"football", def.football},
                  {"grass", def.grass},
                  {"goal frame", def.goalFrame},
                  {"net", def.net},
                  {"body", def.body}};
  for (const auto& s : surfaces) {
    const tc::PhysicsMaterial& m = s.m;
    if (!(m.restitution >= 0 && m.restitution <= 1)) return std::string(s.name) + ": restitution outside 0..1";
    if (!(m.friction >= 0) || !(m.rollingFriction >= 0) || !(m.spinningFriction >= 0))
      return std::string(s.name) + ": a friction below 0";
  }
  return "";
}

const MatchPhysicsDef& matchPhysics() {
  static const MatchPhysicsDef def = [] {
    MatchPhysicsDef d = defaultMatchPhysicsDef();
    if (const std::string why = validate(d); !why.empty()) tc::log::error("match physics: " + why);
    return d;
  }();
  return def;
}

}  // namespace scenes
