#pragma once
// Distance fog of a scene: the fields are scene values copied into the global
// render settings when the component starts, and again on every SetFog().
#include <glm/glm.hpp>

#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

class FogController : public tc::Component {
 public:
  bool isFogActive = false;
  glm::vec4 fogColor{0};  // RGBA 0..1; the fog uses RGB
  tc::FogMode fogMode = tc::FogMode::Linear;
  float fogStartDistance = 0;  // metres from the eye, linear fog
  float fogEndDistance = 0;

  // Switch, colour, mode, start and end, in that order.
  void SetFog();

 protected:
  void start() override { SetFog(); }
};
