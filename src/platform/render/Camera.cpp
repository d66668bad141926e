/*
 * Turns a camera's pose, rectangle and lens settings into matrices, and converts between world,
 * viewport (0 to 1) and pixel positions. The pixel rectangle gives the aspect ratio, which shapes
 * the projection and the rays alike, so both follow the current screen size. View matrices and
 * rays share one left-handed basis with z forward, and the depth returned with a projected point
 * is the distance along that axis. Cameras enroll themselves in a registry while they exist, and
 * the static lookups choose from it.
 */
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/input/Input.h"
#include "platform/render/Registry.h"
#include "platform/render/Render.h"

namespace tc {

Camera::Camera() { detail::enroll(this); }
Camera::~Camera() { detail::withdraw(this); }

// Both edges are rounded and then subtracted, so rectangles sharing an edge meet without gap or
// overlap: on a 101 pixel wide screen, two halves cover 0 to 51 and 51 to 101. The size is at
// least 1, which keeps aspect() from dividing by zero.
glm::ivec4 Camera::pixelRect() const {
  const float w = float(Input::screenWidth()), h = float(Input::screenHeight());
  const glm::vec4 r = glm::clamp(rect, glm::vec4(0), glm::vec4(1));
  const int x0 = int(std::lround(r.x * w)), y0 = int(std::lround(r.y * h));
  const int x1 = int(std::lround(std::min(1.0f, r.x + r.z) * w));
  const int y1 = int(std::lround(std::min(1.0f, r.y + r.w) * h));
  return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

float Camera::aspect() const {
  const glm::ivec4 p = pixelRect();
  return float(p.z) / float(p.w);
}

glm::mat4 Camera::viewMatrixAt(const glm::mat4& world) const {
  // Rigid part of the pose only: a scaled camera object must not squash the picture.
  const glm::vec3 eye(world[3]);
  const glm::vec3 f = glm::normalize(glm::vec3(world[2]));
  // Rebuilding right and up from forward drops any shear as well as the scale, and leaves three
  // perpendicular unit axes.
  const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(world[1]), f));
  const glm::vec3 u = glm::cross(f, r);
  glm::mat4 v(1);
  // glm indexes by column first, so the axes land in the rows. That transposes the rotation, which
  // for unit axes is its inverse, and the last column then moves the eye to the origin.
  v[0][0] = r.x, v[1][0] = r.y, v[2][0] = r.z;
  v[0][1] = u.x, v[1][1] = u.y, v[2][1] = u.z;
  v[0][2] = f.x, v[1][2] = f.y, v[2][2] = f.z;
  v[3][0] = -glm::dot(r, eye);
  v[3][1] = -glm::dot(u, eye);
  v[3][2] = -glm::dot(f, eye);
  return v;
}

glm::mat4 Camera::viewMatrix() const { return viewMatrixAt(transform().localToWorld()); }

float Camera::verticalFieldOfView() const {
  const float a = aspect();
  if (keepWidthBelowAspect <= 0 || a >= keepWidthBelowAspect) return fieldOfView;
  // Holds the horizontal view constant on narrow screens by widening the vertical angle. With a 60
  // degree field, a threshold of 1.6 and an aspect of 0.8, the half width is 0.577 * 1.6 = 0.924,
  // and 0.924 / 0.8 gives about 98 degrees.
  const float halfWidth = std::tan(glm::radians(fieldOfView) * 0.5f) * keepWidthBelowAspect;
  return glm::degrees(2 * std::atan(halfWidth / a));
}

glm::mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic)
    return glm::orthoLH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, nearClip,
                           farClip);
  return glm::perspectiveLH_NO(glm::radians(verticalFieldOfView()), a, nearClip, farClip);
}

Ray Camera::viewportPointToRayAt(const glm::mat4& world, glm::vec2 viewport) const {
  const glm::mat4 view = viewMatrixAt(world);
  const glm::mat4 toWorld = glm::inverse(view);
  const glm::vec2 ndc = viewport * 2.0f - 1.0f;
  const float a = aspect();
  Ray ray;
  if (orthographic) {
    // Orthographic rays are parallel: the viewport position shifts the origin across the near
    // plane, and the direction is the camera's z axis for all of them.
    const glm::vec3 local(ndc.x * orthographicSize * a, ndc.y * orthographicSize, nearClip);
    ray.origin = glm::vec3(toWorld * glm::vec4(local, 1));
    ray.direction = glm::normalize(glm::vec3(toWorld[2]));
  } else {
    const float t = std::tan(glm::radians(verticalFieldOfView()) * 0.5f);
    const glm::vec3 local(ndc.x * t * a, ndc.y * t, 1);  // a point at unit depth
    // Scaling the unit-depth point by nearClip puts the origin on the near plane. The direction
    // uses w = 0 so that the eye's position does not enter it.
    ray.origin = glm::vec3(toWorld * glm::vec4(local * nearClip, 1));
    ray.direction = glm::normalize(glm::vec3(toWorld * glm::vec4(local, 0)));
  }
  return ray;
}

Ray Camera::viewportPointToRay(glm::vec2 viewport) const {
  return viewportPointToRayAt(transform().localToWorld(), viewport);
}

Ray Camera::screenPointToRay(glm::vec2 pixels) const {
  const glm::ivec4 p = pixelRect();
  return viewportPointToRay((pixels - glm::vec2(p.x, p.y)) / glm::vec2(p.z, p.w));
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 viewPos = viewMatrix() * glm::vec4(world, 1);
  const glm::vec4 clip = projectionMatrix() * viewPos;
  // Only a w close to zero is replaced. A point behind the eye keeps its negative w in
  // perspective, so x and y come out mirrored and callers must check that z is positive.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, viewPos.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = worldToViewportPoint(world);
  const glm::ivec4 p = pixelRect();
  return {p.x + v.x * p.z, p.y + v.y * p.w, v.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
  const Ray ray = screenPointToRay(glm::vec2(screen));
  // The ray starts on the near plane; walk to the plane `screen.z` in front of the eye.
  const glm::vec3 f = transform().forward();
  // Depth is measured along the forward axis, not along the ray, so slanted rays go further: with
  // near 1, screen.z 10 and a cosine of 0.5, the walk is 9 / 0.5 = 18 units.
  const float along = glm::dot(ray.direction, f);
  const float fromNear = (screen.z - nearClip) / std::max(along, 1e-6f);
  return ray.origin + ray.direction * fromNear;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : detail::registry<Camera>())
    if (c->isActiveAndEnabled() && !c->destroyRequested()) out.push_back(c);
  return out;
}

// A tagged camera wins wherever it stands in the registry; otherwise the first usable one is
// taken. Null when no camera is active.
Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : detail::registry<Camera>()) {
    if (!c->isActiveAndEnabled() || c->destroyRequested()) continue;
    if (c->gameObject().compareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

// ---- Bounds -------------------------------------------------------------------

}  // namespace tc
