/*
 * Copies all the fog fields each time, so colour and distances are set even with fog off.
 */
#include "game/dressing/FogController.h"

void FogController::SetFog() {
  tc::RenderSettings::fog = isFogActive;
  tc::RenderSettings::fogColor = glm::vec3(fogColor);
  tc::RenderSettings::fogMode = fogMode;
  tc::RenderSettings::fogStartDistance = fogStartDistance;
  tc::RenderSettings::fogEndDistance = fogEndDistance;
}
