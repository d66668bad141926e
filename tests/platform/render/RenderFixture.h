/*
 * Resets the engine and the render settings both before and after each test, and gives tests
 * helpers to step frames, place a camera and compare vectors.
 */
#pragma once
// A fresh engine, a 1280x720 screen and default render settings per test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"

namespace tc::test {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().reset();
    Input::reset();
    Input::setScreenSize(1280, 720);
    RenderSettings::reset();
    log::setQuiet(true);
  }
  void TearDown() override {
    Engine::get().reset();
    // Fog or shadow settings changed by a test would otherwise carry over into the next one.
    RenderSettings::reset();
  }
  // Time advances by dt, not by the wall clock, so 60 default frames are about one second of
  // engine time however fast the machine is.
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) Engine::get().frame(dt);
  }
  // A camera at `position` looking at `target`.
  static Camera* makeCamera(glm::vec3 position = {0, 0, 0}, glm::vec3 target = {0, 0, 1}) {
    auto* go = GameObject::create("Camera");
    go->transform().setPosition(position);
    go->transform().lookAt(target);
    return go->addComponent<Camera>();
  }
};

inline void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

}  // namespace tc::test
