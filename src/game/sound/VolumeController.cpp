#include "game/sound/VolumeController.h"

#include "platform/audio/Audio.h"
#include "platform/store/Store.h"

void VolumeController::start() {
  tc::Settings* s = tc::Settings::current();
  const float v = s ? s->getFloat("Volume") : 0.0f;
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
  if (tc::Settings* s = tc::Settings::current(); s && volumeSlider) s->setFloat("Volume", volumeSlider->value());
}
