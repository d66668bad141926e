/*
 * Spawns particles at the object's pose and moves them in world space. update() passes the frame's
 * game time to simulate(), which emits what the rate owes, then moves and ages the particles, new
 * ones included, and drops the expired. emit() also works alone, for bursts. Every random value
 * comes from the emitter's own generator.
 */
#include <algorithm>
#include <cmath>

#include "platform/render/Registry.h"
#include "platform/render/Render.h"

namespace tc {

ParticleEmitter::ParticleEmitter() { detail::enroll(this); }
ParticleEmitter::~ParticleEmitter() { detail::withdraw(this); }

const std::vector<ParticleEmitter*>& ParticleEmitter::all() { return detail::registry<ParticleEmitter>(); }

// Both ends of 0..1 can come out, so code that turns this into an index must clamp.
float ParticleEmitter::random01() { return float(_rng() - _rng.min()) / float(_rng.max() - _rng.min()); }

void ParticleEmitter::emit(int count) {
  const glm::vec3 origin = transform().position();
  const glm::vec3 f = transform().forward(), r = transform().right(), u = transform().up();
  const int tiles = std::max(1, atlasTiles.x * atlasTiles.y);
  for (int i = 0; i < count && int(_particles.size()) < maxParticles; ++i) {
    // Uniform over the cone's cap: the square root spreads directions evenly.
    const float theta = glm::radians(spread) * std::sqrt(random01());
    const float phi = 6.2831853f * random01();
    const glm::vec3 dir = f * std::cos(theta) + (r * std::cos(phi) + u * std::sin(phi)) * std::sin(theta);
    Particle p;
    p.position = origin;
    p.velocity = dir * startSpeed * (1 - speedRandom * random01());
    p.age = 0;
    p.lifetime = std::max(0.01f, lifetime * (1 - lifetimeRandom * random01()));
    p.size = startSize * (1 - sizeRandom * random01());
    p.angle = 360 * random01();
    p.spin = spinSpeed * (2 * random01() - 1);
    p.color =
        colors.empty() ? glm::vec4(1) : colors[std::min(colors.size() - 1, size_t(random01() * float(colors.size())))];
    // A draw of exactly 1 with 4 tiles gives 4, which the min brings back to 3.
    p.tile = std::min(tiles - 1, int(random01() * float(tiles)));
    _particles.push_back(p);
  }
}

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0) return;
  if (emissionRate > 0) {
    // The fraction carries over: at 30 per second and dt 0.02, 0.6 is owed, so the first step
    // emits none and the second one, leaving 0.2.
    _emitCarry += emissionRate * dt;
    const int n = int(_emitCarry);
    _emitCarry -= float(n);
    emit(n);
  }
  // Without the floor, drag 20 at dt 0.1 would give -1 and reverse the velocity.
  const float keep = std::max(0.0f, 1 - drag * dt);
  for (Particle& p : _particles) {
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    p.age += dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleEmitter::update() { simulate(Time::deltaTime()); }

}  // namespace tc
