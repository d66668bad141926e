/*
 * Keeps the registry of lights and picks the main one, and works out fog and sky colours on the
 * CPU from the shared render settings. The sky follows the same formula as kSkyFragment, so a
 * change to one needs the same change in the other.
 */
#include <algorithm>
#include <cmath>

#include "platform/render/Registry.h"
#include "platform/render/Render.h"

namespace tc {

Light::Light() { detail::enroll(this); }
Light::~Light() { detail::withdraw(this); }

const std::vector<Light*>& Light::all() { return detail::registry<Light>(); }

// The first usable light in registry order wins, and null means there is none.
Light* Light::main() {
  for (Light* l : all())
    if (l->isActiveAndEnabled() && !l->destroyRequested()) return l;
  return nullptr;
}

float RenderSettings::fogFactor(float distance) {
  if (!fog) return 0;
  distance = std::max(0.0f, distance);
  switch (fogMode) {
    case FogMode::Linear: {
      // The minimum span avoids dividing by zero when start and end coincide. With start 10 and
      // end 60, a distance of 35 gives 25 / 50 = 0.5.
      const float span = std::max(1e-4f, fogEndDistance - fogStartDistance);
      return std::clamp((distance - fogStartDistance) / span, 0.0f, 1.0f);
    }
    case FogMode::Exponential:
      return 1 - std::exp(-fogDensity * distance);
    case FogMode::ExponentialSquared: {
      // Squaring keeps near things clearer: at density 0.01, distance 50 gives 0.22 here against
      // 0.39 for Exponential, and both reach 0.63 at 100.
      const float k = fogDensity * distance;
      return 1 - std::exp(-k * k);
    }
  }
  return 0;
}

glm::vec3 RenderSettings::skyColorAt(const glm::vec3& direction) {
  if (skyMode == SkyMode::SolidColor) return skyColor;
  // A zero direction counts as the horizon, since it cannot be normalised.
  const float e = glm::dot(direction, direction) > 0 ? glm::normalize(direction).y : 0;
  // The square root keeps the horizon band narrow.
  if (e >= 0) return glm::mix(skyHorizonColor, skyTopColor, std::sqrt(e));
  return glm::mix(skyHorizonColor, skyBottomColor, std::sqrt(-e));
}

SceneRenderSettings& SceneRenderSettings::instance() {
  static SceneRenderSettings system;
  return system;
}

void RenderSettings::reset() {
  // Fields are copied one by one, so a new setting is only reset if it is added here too.
  const RenderDefaults d;
  ambientLight = d.ambientLight;
  fog = d.fog;
  fogColor = d.fogColor;
  fogMode = d.fogMode;
  fogDensity = d.fogDensity;
  fogStartDistance = d.fogStartDistance;
  fogEndDistance = d.fogEndDistance;
  skyMode = d.skyMode;
  skyColor = d.skyColor;
  skyTopColor = d.skyTopColor;
  skyHorizonColor = d.skyHorizonColor;
  skyBottomColor = d.skyBottomColor;
  shadowCenter = d.shadowCenter;
  shadowSize = d.shadowSize;
}

}  // namespace tc
