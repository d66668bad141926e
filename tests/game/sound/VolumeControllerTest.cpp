// The volume slider, the listener's volume and the stored "Volume".
#include <gtest/gtest.h>

#include <filesystem>

#include "game/sound/VolumeController.h"
#include "platform/audio/Audio.h"
#include "platform/store/Store.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

// Each test gets a settings folder named after itself, so tests don't read each other's volume.
// The listener starts at 0.5, a value no test expects, so a 0 or a stored level must have been
// written by the controller.
class VolumeControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("tc-volume-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    settings = std::make_unique<tc::Settings>(dir.string());
    tc::Settings::setCurrent(settings.get());
    tc::AudioListener::setVolume(0.5f);
  }
  void TearDown() override {
    // The game objects go first, while the settings they may write to still exist; only then is
    // the store released and its folder removed.
    GameTest::TearDown();
    tc::Settings::setCurrent(nullptr);
    settings.reset();
    std::filesystem::remove_all(dir);
    tc::AudioListener::setVolume(1);
  }
  VolumeController* make() {
    auto* v = tc::GameObject::create("Volume")->addComponent<VolumeController>();
    // The slider is attached before the first frame, because the controller puts the stored volume
    // on it when it starts.
    v->volumeSlider = tc::ui::createSlider("Slider", nullptr, tc::ui::Theme{});
    frames(1);
    return v;
  }
  std::filesystem::path dir;
  std::unique_ptr<tc::Settings> settings;
};

TEST_F(VolumeControllerTest, NoStoredVolumeStartsSilent) {
  VolumeController* v = make();
  EXPECT_FLOAT_EQ(tc::AudioListener::volume(), 0);
  EXPECT_FLOAT_EQ(v->volumeSlider->value(), 0);
}

TEST_F(VolumeControllerTest, StartsFromTheStoredVolume) {
  settings->setFloat("Volume", 0.6f);
  VolumeController* v = make();
  EXPECT_FLOAT_EQ(tc::AudioListener::volume(), 0.6f);
  EXPECT_FLOAT_EQ(v->volumeSlider->value(), 0.6f);
}

TEST_F(VolumeControllerTest, ButtonsStepByATenthWithinTheSliderRange) {
  settings->setFloat("Volume", 0.95f);
  VolumeController* v = make();
  struct Step {
    bool plus;
    // From 0.95 a step up would give 1.05 and stops at 1. The second step changes nothing, and the
    // steps down then give 0.9 and 0.8.
    float value;
  } steps[] = {{true, 1}, {true, 1}, {false, 0.9f}, {false, 0.8f}};
  for (const Step& s : steps) {
    s.plus ? v->PlusBtn() : v->MinusBtn();
    EXPECT_NEAR(v->volumeSlider->value(), s.value, 1e-5f);
    EXPECT_NEAR(settings->getFloat("Volume"), s.value, 1e-5f);  // stored at once
  }
  // Eight steps bring 0.8 down to 0; the other four check that it stays there.
  for (int i = 0; i < 12; ++i) v->MinusBtn();
  EXPECT_FLOAT_EQ(v->volumeSlider->value(), 0);
}

TEST_F(VolumeControllerTest, EveryFrameTheListenerFollowsTheSlider) {
  VolumeController* v = make();
  v->volumeSlider->setValue(0.35f);
  // Moving the slider alone changes nothing yet: the controller copies its value to the listener
  // and the store on the next frame.
  EXPECT_FLOAT_EQ(tc::AudioListener::volume(), 0);
  frames(1);
  EXPECT_FLOAT_EQ(tc::AudioListener::volume(), 0.35f);
  EXPECT_FLOAT_EQ(settings->getFloat("Volume"), 0.35f);
}

}  // namespace
}  // namespace game::test
