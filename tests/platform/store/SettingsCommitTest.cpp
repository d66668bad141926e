/*
 * Checks when the SettingsCommit system saves: at the end of a frame in which a component changed
 * a value, and on a pause for a change made outside a frame. The store is then reopened to read
 * both values back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/scene/Scene.h"
#include "platform/store/Store.h"

namespace tc {
namespace {

struct Writer : Component {
  int value = 0;
  void update() override {
    if (value) Settings::current()->setInt("levels", value);
  }
};

TEST(SettingsCommitTest, CommitsAtTheEndOfAFrameThatChangedSomethingAndOnPause) {
  char tmpl[] = "/tmp/tc-commit-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  Engine::get().reset();
  SettingsCommit commit;
  Engine::get().addSystem(&commit);
  {
    Settings s(dir);
    Settings::setCurrent(&s);
    auto* w = GameObject::create("w")->addComponent<Writer>();
    w->value = 3;
    Engine::get().frame(1.0f / 60);
    EXPECT_FALSE(s.dirty());  // committed by the frame's end
    w->value = 0;
    s.setInt("cash", 7);
    Engine::get().applicationPause(true);
    // Checked while s is alive, since its destructor would commit as well and hide a missing
    // commit on pause.
    EXPECT_FALSE(s.dirty());
    Engine::get().reset();
  }
  Engine::get().removeSystem(&commit);
  Settings reopened(dir);
  EXPECT_EQ(reopened.getInt("levels"), 3);
  EXPECT_EQ(reopened.getInt("cash"), 7);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tc
