/*
 * Keeps the listener's volume, the slider and the saved volume in step. The saved value sets the
 * other two at the start; from then on the slider leads, and update copies it out, so a button's
 * change is heard at the next update.
 */
#include "game/sound/VolumeController.h"

#include "game/progress/Progress.h"
#include "platform/audio/Audio.h"

void VolumeController::start() {
  const float v = progress::volume();
  tc::AudioListener::setVolume(v);
  if (volumeSlider) volumeSlider->setValue(v);
}

void VolumeController::update() {
  if (!volumeSlider) return;
  tc::AudioListener::setVolume(volumeSlider->value());
  store();
}

void VolumeController::PlusBtn() {
  if (!volumeSlider) return;
  volumeSlider->setValue(volumeSlider->value() + 0.1f);
  store();
}

void VolumeController::MinusBtn() {
  if (!volumeSlider) return;
  volumeSlider->setValue(volumeSlider->value() - 0.1f);
  store();
}

void VolumeController::store() {
  if (volumeSlider) progress::setVolume(volumeSlider->value());
}
