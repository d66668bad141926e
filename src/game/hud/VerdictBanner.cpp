/*
 * Turns one kick into a verdict and plays it as a timed banner. The collision handler gathers what
 * the ball touched into flags, and the finish handler ranks those flags into one outcome, fills in
 * the text and colour, and calls show. From then on update drives scale and fade from _age, which
 * is both the clock and the visibility switch: below 0 means hidden. The shoot event must come
 * before the touches of a kick, since it clears the flags of the last one.
 */
#include "game/hud/VerdictBanner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/core/Pitch.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "game/sound/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Ui.h"

namespace {

// The alpha given here is also the plate's full opacity: update multiplies its fade by it.
glm::vec4 plateColor(Outcome o) {
  switch (o) {
    case Outcome::Goal:
      return tc::ui::hexColor(0x1E9E4AE6);
    case Outcome::Saved:
      return tc::ui::hexColor(0x1F5FBFE6);
    case Outcome::Blocked:
      return tc::ui::hexColor(0x6A4BC4E6);
    case Outcome::OffThePost:
    case Outcome::OffTheBar:
      return tc::ui::hexColor(0xE08A1EE6);
    case Outcome::Missed:
      break;
  }
  return tc::ui::hexColor(0x3A4352E6);
}

}  // namespace

std::string VerdictBanner::title(Outcome o) {
  switch (o) {
    case Outcome::Goal:
      return "GOAL!";
    case Outcome::Saved:
      return "SAVED";
    case Outcome::Blocked:
      return "BLOCKED";
    case Outcome::OffThePost:
      return "OFF THE POST";
    case Outcome::OffTheBar:
      return "OFF THE BAR";
    case Outcome::Missed:
      break;
  }
  return "MISSED";
}

std::string VerdictBanner::subtitle(Area area) {
  switch (area) {
    case Area::Top:
      return "UNDER THE BAR";
    case Area::Left:
      return "INSIDE THE LEFT POST";
    case Area::Right:
      return "INSIDE THE RIGHT POST";
    case Area::CornerLeft:
      return "TOP LEFT CORNER";
    case Area::CornerRight:
      return "TOP RIGHT CORNER";
    case Area::Normal:
    case Area::None:
      break;
  }
  return "";
}

void VerdictBanner::start() {
  Shoot::EventShoot.add(this, &VerdictBanner::eventShoot);
  Shoot::EventOnCollisionEnter.add(this, &VerdictBanner::eventCollision);
  GoalDetermine::EventFinishShoot.add(this, &VerdictBanner::eventFinishShoot);
  if (_banner) _banner->gameObject().setActive(false);
}

void VerdictBanner::onDestroy() {
  Shoot::EventShoot.remove(this, &VerdictBanner::eventShoot);
  Shoot::EventOnCollisionEnter.remove(this, &VerdictBanner::eventCollision);
  GoalDetermine::EventFinishShoot.remove(this, &VerdictBanner::eventFinishShoot);
}

// Also cuts short a banner still on screen when the next kick starts.
void VerdictBanner::eventShoot() {
  _touchedKeeper = _touchedWall = _touchedPost = _touchedBar = false;
  _age = -1;
  if (_banner) _banner->gameObject().setActive(false);
}

// Flags only add up during a kick, so several can be set; eventFinishShoot settles which one
// counts.
void VerdictBanner::eventCollision(const tc::Collision& c) {
  if (c.tag == "Player") _touchedKeeper = true;
  if (c.tag == "Wall") _touchedWall = true;
  // Only the first contact point decides between bar and post, and a collision without contacts
  // counts as a post.
  if (c.tag == "Obstacle") {
    // The bar's underside is at the goal's height; a post is below it.
    const bool bar = !c.contacts.empty() && c.contacts.front().point.y > pitch::kBarHeight - pitch::kPoleRadius;
    (bar ? _touchedBar : _touchedPost) = true;
  }
}

void VerdictBanner::eventFinishShoot(bool isGoal, Area area) {
  // The order is the ranking: a goal wins over any touch, and a ball that hits the post and then
  // the keeper without going in reads SAVED.
  _outcome = isGoal           ? Outcome::Goal
             : _touchedKeeper ? Outcome::Saved
             : _touchedWall   ? Outcome::Blocked
             : _touchedPost   ? Outcome::OffThePost
             : _touchedBar    ? Outcome::OffTheBar
                              : Outcome::Missed;
  if (_title) _title->text = title(_outcome);
  if (_subtitle) _subtitle->text = isGoal ? subtitle(area) : "";
  if (_plate) _plate->color = plateColor(_outcome);
  show();
}

void VerdictBanner::show() {
  _age = 0;
  if (_banner) _banner->gameObject().setActive(true);
  if (_swoosh) {
    _swoosh->mute = SoundManager::share && !SoundManager::share->IsSFXOn();
    _swoosh->play();
  }
  // Applies the age 0 pose at once, so the banner does not show the scale and alpha left by its
  // last run.
  update();
}

bool VerdictBanner::showing() const { return _age >= 0; }

void VerdictBanner::update() {
  if (_age < 0 || !_banner) return;
  const float total = _popTime + _holdTime + _fadeTime;
  if (_age >= total) {
    _age = -1;
    _banner->gameObject().setActive(false);
    return;
  }
  // Pops in a little past full size and settles.
  const float pop = tc::ease01(tc::Ease::EaseOutCubic, _age / _popTime);
  _banner->scale = glm::vec2(0.6f + 0.4f * pop + 0.12f * std::sin(std::numbers::pi_v<float> * pop));
  // Stays 1 through the pop and hold, then falls in a line: with the default times the fade starts
  // at 1.55 s and is at 0.5 at 1.725 s.
  const float fade = 1 - std::clamp((_age - _popTime - _holdTime) / _fadeTime, 0.0f, 1.0f);
  for (tc::ui::Graphic* g :
       {(tc::ui::Graphic*)_plate.get(), (tc::ui::Graphic*)_title.get(), (tc::ui::Graphic*)_subtitle.get()})
    if (g) g->color.a = fade * (g == _plate.get() ? plateColor(_outcome).a : 1.0f);
  _age += tc::Time::unscaledDeltaTime();
}
