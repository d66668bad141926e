/*
 * Solves for the signed travel along the line to the plane, which for a unit direction is a
 * distance, negative when the plane lies behind the point.
 */
#include "game/kick/LineIntersection.h"

#include <glm/geometric.hpp>

bool linePlaneIntersection(glm::vec3& intersection, const glm::vec3& linePoint, const glm::vec3& lineDirection,
                           const glm::vec3& planeNormal, const glm::vec3& planePoint) {
  const float d = glm::dot(lineDirection, planeNormal);
  if (d == 0.0f) {
    intersection = glm::vec3(0);
    return false;
  }
  const float s = glm::dot(planePoint - linePoint, planeNormal) / d;
  intersection = linePoint + glm::normalize(lineDirection) * s;
  return true;
}
