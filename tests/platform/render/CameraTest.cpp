#include <cmath>

#include "RenderFixture.h"

namespace tc::test {
namespace {

struct Pose {
  glm::vec3 position, target;
};

TEST_F(RenderTest, RayThroughTheScreenCentreIsTheCameraForward) {
  const Pose poses[] = {
      {{0, 0, 0}, {0, 0, 1}}, {{0, 1.8f, -25}, {0, 1, 0}}, {{3, 2, 1}, {-4, 0, 9}}, {{0, 10, 0}, {1, 0, 0.5f}}};
  for (bool ortho : {false, true})
    for (const Pose& p : poses) {
      SCOPED_TRACE(testing::Message() << "ortho " << ortho << " from " << p.position.x << "," << p.position.y << ","
                                      << p.position.z);
      Camera* cam = makeCamera(p.position, p.target);
      cam->orthographic = ortho;
      const Ray ray = cam->screenPointToRay({640, 360});
      expectNear(ray.direction, cam->transform().forward());
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      // It starts on the near plane, straight ahead of the eye.
      expectNear(ray.origin, p.position + cam->transform().forward() * cam->nearClip);
    }
}

TEST_F(RenderTest, ScreenAxesMatchTheWorldSeenLookingAlongZ) {
  Camera* cam = makeCamera({0, 0, -10}, {0, 0, 0});
  const glm::vec3 centre = cam->worldToScreenPoint({0, 0, 0});
  expectNear(centre, {640, 360, 10}, 1e-3f);
  // +x is on the right, +y is up (pixels count up from the bottom).
  EXPECT_GT(cam->worldToScreenPoint({1, 0, 0}).x, 640 + 10);
  EXPECT_LT(cam->worldToScreenPoint({-1, 0, 0}).x, 640 - 10);
  EXPECT_GT(cam->worldToScreenPoint({0, 1, 0}).y, 360 + 10);
  // Rays to the right of centre lean toward +x, rays above it toward +y.
  EXPECT_GT(cam->screenPointToRay({1000, 360}).direction.x, 0.1f);
  EXPECT_GT(cam->screenPointToRay({640, 700}).direction.y, 0.1f);
  // Turned to look along +x, the world's -z is on the right.
  cam->transform().setEulerAngles({0, 90, 0});
  cam->transform().setPosition({0, 0, 0});
  EXPECT_GT(cam->worldToScreenPoint({10, 0, -1}).x, 640 + 10);
}

TEST_F(RenderTest, FieldOfViewIsVerticalWhateverTheAspect) {
  const struct {
    int width, height;
    float fov;
  } cases[] = {{1280, 720, 60}, {720, 1280, 60}, {1000, 1000, 40}, {2400, 1080, 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " fov " << c.fov);
    Input::setScreenSize(c.width, c.height);
    Camera* cam = makeCamera();
    cam->fieldOfView = c.fov;
    const float half = glm::radians(c.fov * 0.5f);
    // A point half the field of view above the axis lands on the top edge, centred across.
    const glm::vec3 top = cam->worldToScreenPoint({0, std::tan(half) * 10, 10});
    EXPECT_NEAR(top.y, float(c.height), 0.05f);
    EXPECT_NEAR(top.x, float(c.width) * 0.5f, 0.05f);
    // And the ray through the top edge makes that angle with forward.
    const Ray ray = cam->screenPointToRay({c.width * 0.5f, float(c.height)});
    EXPECT_NEAR(std::acos(glm::dot(ray.direction, glm::vec3(0, 0, 1))), half, 1e-4f);
    // The horizontal extent follows from the aspect.
    const float halfWide = std::atan(std::tan(half) * float(c.width) / float(c.height));
    const Ray side = cam->screenPointToRay({float(c.width), c.height * 0.5f});
    EXPECT_NEAR(std::acos(glm::dot(side.direction, glm::vec3(0, 0, 1))), halfWide, 1e-4f);
    destroy(&cam->gameObject());
    frames(1);
  }
}

TEST_F(RenderTest, OrthographicRaysAreParallelAndSpanTheSize) {
  Camera* cam = makeCamera({0, 5, -10}, {0, 5, 0});
  cam->orthographic = true;
  cam->orthographicSize = 4;  // half height, metres
  const glm::vec2 pixels[] = {{0, 0}, {1280, 720}, {100, 650}, {640, 360}};
  for (glm::vec2 px : pixels) expectNear(cam->screenPointToRay(px).direction, {0, 0, 1});
  expectNear(cam->screenPointToRay({640, 720}).origin, {0, 9, -10 + cam->nearClip});
  expectNear(cam->screenPointToRay({1280, 360}).origin, {4 * 1280.0f / 720.0f, 5, -10 + cam->nearClip});
  // Distance does not change where a point lands.
  EXPECT_NEAR(cam->worldToScreenPoint({1, 5, 0}).x, cam->worldToScreenPoint({1, 5, 300}).x, 1e-3f);
}

TEST_F(RenderTest, ScreenPointsAndRaysRoundTrip) {
  for (bool ortho : {false, true}) {
    Camera* cam = makeCamera({2, 3, -20}, {0, 1, 0});
    cam->orthographic = ortho;
    cam->rect = {0.25f, 0.1f, 0.5f, 0.8f};
    const glm::vec3 points[] = {{0, 1, 0}, {-3.66f, 2.44f, 0}, {5, 0, -10}, {1, 1, 30}};
    for (const glm::vec3& p : points) {
      SCOPED_TRACE(testing::Message() << "ortho " << ortho << " point " << p.x << "," << p.y << "," << p.z);
      const glm::vec3 s = cam->worldToScreenPoint(p);
      expectNear(cam->screenToWorldPoint(s), p, 2e-3f);
      const Ray ray = cam->screenPointToRay(glm::vec2(s));
      // The point lies on the ray through its own pixel.
      const glm::vec3 to = p - ray.origin;
      expectNear(glm::normalize(to), ray.direction, 1e-4f);
    }
    destroy(&cam->gameObject());
    frames(1);
  }
}

TEST_F(RenderTest, ViewportRectSetsPixelsAndAspect) {
  Camera* cam = makeCamera();
  cam->rect = {0.5f, 0, 0.5f, 1};
  EXPECT_EQ(cam->pixelRect(), glm::ivec4(640, 0, 640, 720));
  EXPECT_NEAR(cam->aspect(), 640.0f / 720.0f, 1e-6f);
  // The centre of the right half is this camera's centre.
  expectNear(cam->screenPointToRay({960, 360}).direction, {0, 0, 1});
  Input::setScreenSize(800, 400);
  EXPECT_EQ(cam->pixelRect(), glm::ivec4(400, 0, 400, 400));
}

TEST_F(RenderTest, ProjectionIsLeftHandedWithDepthMinusOneToOne) {
  Camera* cam = makeCamera();
  cam->nearClip = 0.5f;
  cam->farClip = 100;
  for (bool ortho : {false, true}) {
    cam->orthographic = ortho;
    const glm::mat4 vp = cam->projectionMatrix() * cam->viewMatrix();
    auto ndcZ = [&](float z) {
      const glm::vec4 c = vp * glm::vec4(0, 0, z, 1);
      return c.z / c.w;
    };
    EXPECT_NEAR(ndcZ(0.5f), -1, 1e-4f);
    EXPECT_NEAR(ndcZ(100), 1, 1e-3f);
    EXPECT_LT(ndcZ(10), ndcZ(20));
  }
  // A scaled camera object draws the same picture.
  const glm::mat4 before = cam->viewMatrix();
  cam->transform().setLocalScale({2, 3, 0.5f});
  const glm::mat4 after = cam->viewMatrix();
  for (int i = 0; i < 4; ++i) expectNear(glm::vec3(before[i]), glm::vec3(after[i]));
}

TEST_F(RenderTest, MainCameraPrefersTheTaggedEnabledActiveOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* plain = makeCamera();
  Camera* tagged = makeCamera();
  EXPECT_EQ(Camera::main(), plain);  // none tagged: the first enabled one
  tagged->gameObject().setTag("MainCamera");
  EXPECT_EQ(Camera::main(), tagged);
  tagged->setEnabled(false);
  EXPECT_EQ(Camera::main(), plain);
  tagged->setEnabled(true);
  tagged->gameObject().setActive(false);
  EXPECT_EQ(Camera::main(), plain);
  tagged->gameObject().setActive(true);
  destroy(&tagged->gameObject());
  EXPECT_EQ(Camera::main(), plain);  // destruction requested counts at once
  frames(1);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{plain});
}

}  // namespace
}  // namespace tc::test
