#pragma once
#include <glm/vec3.hpp>

// Where the line through linePoint along lineDirection meets the plane through
// planePoint with normal planeNormal. False (and the origin) when the line is
// parallel to the plane. The point may lie behind linePoint.
bool linePlaneIntersection(glm::vec3& intersection, const glm::vec3& linePoint, const glm::vec3& lineDirection,
                           const glm::vec3& planeNormal, const glm::vec3& planePoint);
