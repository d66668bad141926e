/*
 * Passes the panel's settings straight into the fields of the shared ShootAI, and OnClick_Shoot
 * then kicks with whatever those fields hold. One event comes the other way, carrying the chosen
 * curve to the slider and label. Without a ShootAI, the control handlers do nothing.
 */
#include "game/tuning/ShootAIDebug.h"

#include "game/kick/ShootAI.h"
#include "game/tuning/NumberFormat.h"

void ShootAIDebug::start() {
  ShootAI::EventChangeCurveRange.add(this, &ShootAIDebug::onChange_CurveRange);
  _listening = true;
}

void ShootAIDebug::onDestroy() {
  if (_listening) ShootAI::EventChangeCurveRange.remove(this, &ShootAIDebug::onChange_CurveRange);
}

// Turns the offset into its share of the range: with limits -2 and 2, an offset of 1 puts the
// slider at 0.75.
void ShootAIDebug::onChange_CurveRange(float o) {
  if (ShootAI* ai = ShootAI::shareAI.get(); ai && _sliderCurveRange)
    _sliderCurveRange->setValueWithoutNotify((o - ai->_maxLeft) / (ai->_maxRight - ai->_maxLeft));
  if (_labelCurve) _labelCurve->text = formatFourDecimals(o);
}

void ShootAIDebug::onValueChanged_PopupShootDirection(int i) {
  if (ShootAI* ai = ShootAI::shareAI.get())
    ai->_shootDirection = i == 0 ? Direction::Left : i == 1 ? Direction::Right : Direction::Both;
}

void ShootAIDebug::onChange_CurveLevel(float v) {
  if (ShootAI* ai = ShootAI::shareAI.get()) ai->_curveLevel = v;
}

void ShootAIDebug::onChange_Difficulty(float v) {
  if (ShootAI* ai = ShootAI::shareAI.get()) ai->_difficulty = v;
}

void ShootAIDebug::onChange_TestForceGKAI(bool on) {
  if (ShootAI* ai = ShootAI::shareAI.get()) ai->willBeShootByUser = on;
}

// Maps 0..1 onto heights 0.145..4.3, so 0.5 gives 2.2225. The flag is raised together with the
// value.
void ShootAIDebug::onChange_yMiddle(float v) {
  ShootAI* ai = ShootAI::shareAI.get();
  if (!ai) return;
  ai->yMiddle = 0.145f + (4.3f - 0.145f) * v;
  ai->useTunedMiddle = true;
  if (_labelYMiddle) _labelYMiddle->text = formatPlain(ai->yMiddle);
}

void ShootAIDebug::onChange_yEnd(float v) {
  ShootAI* ai = ShootAI::shareAI.get();
  if (!ai) return;
  ai->yEnd = 0.145f + (3.5f - 0.145f) * v;
  ai->useTunedEnd = true;
  if (_labelYEnd) _labelYEnd->text = formatPlain(ai->yEnd);
}

void ShootAIDebug::OnClick_Shoot() {
  if (ShootAI* ai = ShootAI::shareAI.get()) ai->shoot(ai->_shootDirection, ai->_curveLevel, ai->_difficulty);
}
