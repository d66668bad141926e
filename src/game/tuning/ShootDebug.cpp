/*
 * Keeps the sliders and labels in step with the shared Shoot object. Slider handlers scale 0..1
 * into Shoot's own limits and write the result to its fields; Shoot's events run the reverse
 * formula to place the sliders. Event handlers use setValueWithoutNotify, so showing a value does
 * not write it back through a slider handler. A third event, the ball's collision, is turned into
 * sounds.
 */
#include "game/tuning/ShootDebug.h"

#include <cmath>

#include "game/kick/Shoot.h"
#include "game/sound/SoundManager.h"
#include "game/tuning/NumberFormat.h"

void ShootDebug::start() {
  Shoot::EventChangeSpeedZ.add(this, &ShootDebug::OnChangeSpeedZ);
  Shoot::EventChangeBallLimit.add(this, &ShootDebug::OnChangeBallControlLimit);
  Shoot::EventOnCollisionEnter.add(this, &ShootDebug::OnBallCollisionEnter);
  _listening = true;
  // The sliders show the stored spot; setting them must not change it.
  Shoot* s = Shoot::share.get();
  // The subscriptions above stand even without a Shoot; only the first display is skipped.
  if (!s) return;
  // The spot's z is stored negative, so it is negated first: with limits 16 and 35, a stored -25
  // gives (25 - 16) / 19, about 0.47.
  if (_sliderBallZ)
    _sliderBallZ->setValueWithoutNotify((-s->_ballPostitionZ - s->_distanceMinZ) /
                                        (s->_distanceMaxZ - s->_distanceMinZ));
  if (_labelBallZ) _labelBallZ->text = formatMetres(-s->_ballPostitionZ);
  if (_sliderBallX)
    _sliderBallX->setValueWithoutNotify((s->_ballPostitionX - s->_distanceMinX) /
                                        (s->_distanceMaxX - s->_distanceMinX));
  if (_labelBallX) _labelBallX->text = formatMetres(s->_ballPostitionX);
}

void ShootDebug::onDestroy() {
  if (!_listening) return;
  Shoot::EventChangeSpeedZ.remove(this, &ShootDebug::OnChangeSpeedZ);
  Shoot::EventChangeBallLimit.remove(this, &ShootDebug::OnChangeBallControlLimit);
  Shoot::EventOnCollisionEnter.remove(this, &ShootDebug::OnBallCollisionEnter);
}

void ShootDebug::showSpeed() {
  if (_labelSpeedZ && Shoot::share) _labelSpeedZ->text = formatMetres(Shoot::share->_zVelocity);
}

void ShootDebug::showLimit() {
  if (_labelBallControlLimit && Shoot::share)
    _labelBallControlLimit->text = formatPlain(Shoot::share->_ballControlLimit);
}

void ShootDebug::OnChangeSpeedZ(float speed) {
  Shoot* s = Shoot::share.get();
  if (!s) return;
  if (_sliderVelocityZ) _sliderVelocityZ->setValueWithoutNotify((speed - s->_speedMin) / (s->_speedMax - s->_speedMin));
  if (_labelSpeedZ) _labelSpeedZ->text = formatMetres(speed);
}

void ShootDebug::OnChange_SlideSpeedZ(float v) {
  Shoot* s = Shoot::share.get();
  if (!s) return;
  s->_zVelocity = s->_speedMin + (s->_speedMax - s->_speedMin) * v;
  showSpeed();
}

void ShootDebug::OnChange_SliderBallZ(float v) {
  Shoot* s = Shoot::share.get();
  if (!s) return;
  // Whole metres; the slider's end at 0 is the edge of the penalty area exactly.
  s->_ballPostitionZ = v != 0 ? -std::trunc(s->_distanceMinZ + (s->_distanceMaxZ - s->_distanceMinZ) * v) : -16.5f;
  if (_labelBallZ) _labelBallZ->text = formatMetres(-s->_ballPostitionZ);
}

// Truncation goes toward zero on both sides: 3.7 becomes 3 and -3.7 becomes -3.
void ShootDebug::OnChange_SliderBallX(float v) {
  Shoot* s = Shoot::share.get();
  if (!s) return;
  s->_ballPostitionX = std::trunc(s->_distanceMinX + (s->_distanceMaxX - s->_distanceMinX) * v);
  if (_labelBallX) _labelBallX->text = formatMetres(s->_ballPostitionX);
}

void ShootDebug::OnChangeBallControlLimit(float limit) {
  if (_sliderBallControlLimit) _sliderBallControlLimit->setValueWithoutNotify(limit / 10);
  showLimit();
}

// The limit is a whole number from 0 to 10; a slider value of 0.57 stores 5.
void ShootDebug::OnChange_SliderBallControlLimit(float v) {
  Shoot* s = Shoot::share.get();
  if (!s) return;
  s->_ballControlLimit = std::trunc(10 * v);
  showLimit();
}

// Only the tags "Wall" and "Net" make a sound here; other hits stay silent.
void ShootDebug::OnBallCollisionEnter(const tc::Collision& collision) {
  SoundManager* sound = SoundManager::share.get();
  if (!sound) return;
  if (collision.tag == "Wall")
    sound->playSoundSFX(SOUND_NAME::Ball_Hit_Player_Wall);
  else if (collision.tag == "Net")
    sound->playSoundSFX(SOUND_NAME::Ball_Hit_Net);
}
