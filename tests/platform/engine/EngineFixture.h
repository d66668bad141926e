/*
 * Resets the engine singleton around each test and offers a shared journal in which tests check
 * the order of calls. Recorder components write to it as the engine calls their hooks, and tests
 * may add entries of their own. Running frames() is what makes the engine call the update hooks.
 */
#pragma once
// A fresh engine per test, and a component that records what the engine calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace tc::test {

// An inline function's static is one object for the whole program, so every test file that
// includes this writes to the same journal.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().reset();
    // Cleared after the reset, so that whatever the reset makes old components record is thrown
    // away too.
    journal().clear();
  }
  void TearDown() override { Engine::get().reset(); }
  Engine& engine() { return Engine::get(); }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine().frame(dt);
  }
};

// Records every lifecycle call as "<name>.<hook>".
class Recorder : public Component {
 public:
  explicit Recorder(std::string name, bool runsUpdates = true) : _name(std::move(name)), _updates(runsUpdates) {}
  std::string _name;
  bool _updates;
  int updates = 0, fixedUpdates = 0, lateUpdates = 0;

 protected:
  void note(const char* hook) { journal().push_back(_name + "." + hook); }
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void fixedUpdate() override {
    if (!_updates) return Component::fixedUpdate();
    ++fixedUpdates;
    note("fixedUpdate");
  }
  void update() override {
    if (!_updates) return Component::update();
    ++updates;
    note("update");
  }
  void lateUpdate() override {
    if (!_updates) return Component::lateUpdate();
    ++lateUpdates;
    note("lateUpdate");
  }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  void onApplicationPause(bool p) override { note(p ? "pause" : "resume"); }
  void onApplicationQuit() override { note("quit"); }
};

}  // namespace tc::test
