/*
 * Gives each test an empty engine at 1280x720 and turns pointer actions into whole frames: press,
 * move and release set the input state and then run one 60 Hz frame, so their effects can be read
 * on return, and a tap takes two frames.
 */
#pragma once
// A fresh engine with the input latch and the UI system, and a finger.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

namespace tc::ui::test {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setQuiet(true);
    Engine::get().reset();
    Input::reset();
    Input::setScreenSize(1280, 720);
    UiSystem::instance().forgetPress();
    Engine::get().addSystem(&_input);
    Engine::get().addSystem(&UiSystem::instance());
  }
  void TearDown() override {
    Engine::get().reset();
    Engine::get().removeSystem(&UiSystem::instance());
    // The engine was handed the address of a fixture member, so it must let go before the fixture
    // is destroyed.
    Engine::get().removeSystem(&_input);
    Input::reset();
    UiSystem::instance().forgetPress();
  }
  void frame() { Engine::get().frame(1.0f / 60.0f); }
  void press(glm::vec2 p) {
    Input::press(p);
    frame();
  }
  void move(glm::vec2 p) {
    Input::move(p);
    frame();
  }
  void release(glm::vec2 p) {
    Input::release(p);
    frame();
  }
  void tap(glm::vec2 p) {
    press(p);
    release(p);
  }
  static glm::vec2 centre(const Component* c) { return c->getComponent<RectTransform>()->screenRect().center(); }

 private:
  InputSystem _input;
};

}  // namespace tc::ui::test
