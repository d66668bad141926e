#pragma once
// A fresh engine per test for game components.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace game::test {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tc::Engine::get().reset();
    tc::log::setQuiet(true);
  }
  void TearDown() override { tc::Engine::get().reset(); }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) tc::Engine::get().frame(dt);
  }
  // Runs frames until `seconds` of game time have passed.
  void seconds(double s, float dt = 1.0f / 60.0f) {
    const double end = tc::Time::time() + s;
    while (tc::Time::time() < end - 1e-9) tc::Engine::get().frame(dt);
  }
};

}  // namespace game::test
