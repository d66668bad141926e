#pragma once
// A fresh engine per test for game components.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/store/Store.h"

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

// A settings store of its own in a fresh folder, current while it lives.
class TempStore {
 public:
  TempStore() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tc-store-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised names
    dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    open();
  }
  ~TempStore() {
    tc::Settings::setCurrent(nullptr);
    settings.reset();
    std::filesystem::remove_all(dir);
  }
  // Closes and opens the file again, as the next run of the game would.
  void reopen() {
    tc::Settings::setCurrent(nullptr);
    settings.reset();
    open();
  }
  tc::Settings& operator*() { return *settings; }
  tc::Settings* operator->() { return settings.get(); }

  std::filesystem::path dir;

 private:
  void open() {
    settings = std::make_unique<tc::Settings>(dir.string());
    tc::Settings::setCurrent(settings.get());
  }
  std::unique_ptr<tc::Settings> settings;
};

}  // namespace game::test
