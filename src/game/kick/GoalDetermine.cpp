/*
 * Judges a kick from the ball's position, frame by frame. The kick event arms it; update then ends
 * the watch with a goal when the ball is inside the box of markers, or with a miss when one of
 * three timers passes a second. Past the goal line the first timer runs, short of it the other
 * two. Meanwhile Pole reports touches of the frame, which change the area and icon position of a
 * goal that follows. The ball is taken from Shoot in start, so Shoot must have set its shared
 * instance by then.
 */
#include "game/kick/GoalDetermine.h"

#include <algorithm>
#include <cmath>

#include "game/core/Pitch.h"
#include "game/keeper/GoalKeeper.h"
#include "game/kick/Shoot.h"
#include "game/sound/SoundManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"

tc::Ref<GoalDetermine> GoalDetermine::share;
tc::StaticEvent<bool, Area> GoalDetermine::EventFinishShoot("GoalDetermine.EventFinishShoot");

void GoalDetermine::awake() {
  share = this;
  if (_goalSuccessIcon) _goalSuccessIcon->setActive(false);
}

void GoalDetermine::start() {
  if (Shoot::share && Shoot::share->_ball) _ball = &Shoot::share->_ball->gameObject();
  Shoot::EventShoot.add(this, &GoalDetermine::eventShoot);
}

void GoalDetermine::onDestroy() { Shoot::EventShoot.remove(this, &GoalDetermine::eventShoot); }

void GoalDetermine::eventShoot() {
  _count1 = _count2 = _count3 = 0;
  _goalCheck = true;
  if (_ball) _posPrev = _posCur = _ball->transform().position();
  _progressZ = _posCur.z;
  // Cleared with each kick, or a post hit in the last turn would turn this turn's goal into a
  // corner goal.
  _poleArea = Area::None;
}

void GoalDetermine::hitPole(Area poleArea, glm::vec3 contactPoint) {
  // Touches before the kick or after the verdict are ignored. With several touches in one flight
  // the last one stands.
  if (!_goalCheck) return;
  _contactPointWithPole = contactPoint;
  _poleArea = poleArea;
}

void GoalDetermine::finish(bool isGoal, Area area) {
  // Disarmed before the event is raised, so a listener that starts a new kick at once does not
  // have its arming undone here.
  _goalCheck = false;
  if (!EventFinishShoot.empty()) EventFinishShoot.raise(isGoal, area);
}

void GoalDetermine::update() {
  if (!_goalCheck || !_ball) return;
  const float dt = tc::Time::deltaTime();
  _posPrev = _posCur;
  _posCur = _ball->transform().position();
  const glm::vec3 p = _posCur;
  if (p.z >= _pointDown->transform().position().z) {
    const bool inside = p.z <= _pointBack->transform().position().z && _pointLeft->transform().position().x < p.x &&
                        p.x < _pointRight->transform().position().x && 0 < p.y &&
                        p.y < _pointUp->transform().position().y;
    if (inside) {
      _count1 = 0;
      Area area = Area::Normal;
      glm::vec3 iconAt = p;
      if (_poleArea != Area::None) {
        area = Area::CornerLeft;  // a goal off the woodwork counts as a corner goal
        iconAt = _contactPointWithPole;
      } else {
        // The first zone that contains the ball wins, so the order decides where bounds overlap: a
        // point in both the top and a corner zone counts as top. A point in no zone stays Normal.
        const std::pair<tc::MeshRenderer*, Area> zones[] = {{_areaTop.get(), Area::Top},
                                                            {_areaLeft.get(), Area::Left},
                                                            {_areaRight.get(), Area::Right},
                                                            {_areaCornerLeft.get(), Area::CornerLeft},
                                                            {_areaCornerRight.get(), Area::CornerRight}};
        for (auto [zone, a] : zones)
          if (zone && zone->bounds().contains(p)) {
            area = a;
            break;
          }
      }
      _goalCheck = false;
      setGoalSuccesIcon(area, iconAt);
      finish(true, area);
      return;
    }
    // The ball has a second to come into the box from here, for instance by dropping under the
    // bar. The timer is not cleared when the ball rolls back in front of the line.
    _count1 += dt;  // wide, over, or beyond the net
    if (_count1 > 1) finish(false, Area::None);
    return;
  }
  // Millimetres of creep (a ball rolling along the line after a save) are no
  // threat: only a real step toward the goal keeps the turn alive.
  if (p.z >= _progressZ + kForwardProgress) {
    _progressZ = p.z;
    _count2 = 0;
  } else {
    // A ball that rolls back from -5 to -6 moves the mark to -6, so reaching -5.7 afterwards
    // counts as progress.
    _progressZ = std::min(_progressZ, p.z);  // progress counts from the furthest it rolled back
    _count2 += dt;                           // standing still, rolling back or creeping
    if (_count2 > 1) {
      finish(false, Area::None);
      return;
    }
  }
  if (p.z > _posPrev.z) {
    const auto* body = _ball->getComponent<tc::Rigidbody>();
    const glm::vec3 v = body ? body->velocity() : glm::vec3(0);
    // This is the squared speed, so the limits 0.3 and 2 stand for about 0.55 and 1.4 metres per
    // second. The slower the ball, the nearer the centre it must be to avoid the timer: at x 6 and
    // a squared speed of 1.5 the allowed width is 4, and the timer runs while the ball drifts
    // outward. A ball without a body counts as standing still.
    const float s = glm::dot(v, v);
    _distance = 10;
    if (s < 0.3f)
      _distance = 0;
    else if (s < 2)
      _distance = 4;
    if (std::abs(p.x) > _distance && (std::abs(p.x) > std::abs(_posPrev.x) || s < 0.3f)) {
      _count3 += dt;
      if (_count3 > 1) finish(false, Area::None);
    } else {
      _count3 = 0;
    }
  }
}

void GoalDetermine::setTintAlpha(tc::MeshRenderer* renderer, float alpha) {
  if (!renderer) return;
  // The alpha is written to the shared material, so other renderers using that same material
  // change with it. The colour itself is kept.
  auto m = renderer->sharedMaterial();
  if (!m) return;
  glm::vec4 c = m->getColor("_TintColor");
  c.a = alpha;
  m->setColor("_TintColor", c);
}

void GoalDetermine::setGoalSuccesIcon(Area area, glm::vec3 position) {
  if (_goalSuccessIcon) {
    tc::GameObject& icon = *_goalSuccessIcon;
    icon.setActive(true);
    icon.transform().setPosition(position);
    if (_matCenter) _matCenter->mainTexture = isCritical(area) ? _centerCritical : _centerNormal;
    icon.transform().setLocalScale({0.6f, 0.6f, 1});
    // The scaling takes 1 second and then hides the icon. The alpha runs beside it, 0.5 seconds up
    // and, through complete1, 0.5 seconds down, so both end together; a change to one duration
    // needs the other changed too.
    tc::Tween::scale(icon.transform(), {0.9f, 0.9f, 1}, 1)
        .setEase(tc::Ease::Linear)
        .setOnComplete([self = tc::Ref<GoalDetermine>(this)] {
          if (self) self->animationFinished();
        });
    onUpdateColor(0.5f);
    tc::Tween::value(0.5f, 1, 0.5f,
                     [self = tc::Ref<GoalDetermine>(this)](float v) {
                       if (self) self->onUpdateColor(v);
                     })
        .setEase(tc::Ease::EaseInCubic)
        .setOwner(this)
        .setOnComplete([self = tc::Ref<GoalDetermine>(this)] {
          if (self) self->complete1();
        });
  }
  flashingHighScoreAreas();
}

void GoalDetermine::onUpdateColor(float v) {
  if (!_goalSuccessIcon) return;
  setTintAlpha(_goalSuccessIcon->getComponent<tc::MeshRenderer>(), v);
}

void GoalDetermine::complete1() {
  tc::Tween::value(1, 0, 0.5f,
                   [self = tc::Ref<GoalDetermine>(this)](float v) {
                     if (self) self->onUpdateColor(v);
                   })
      .setEase(tc::Ease::EaseOutCubic)
      .setOwner(this);
}

void GoalDetermine::animationFinished() {
  if (_goalSuccessIcon) _goalSuccessIcon->setActive(false);
}

void GoalDetermine::setOverlaysEnabled(bool enabled) {
  for (tc::MeshRenderer* r :
       {_effectTop.get(), _effectLeft.get(), _effectCornerLeft.get(), _effectCornerRight.get(), _effectRight.get()})
    if (r) r->setEnabled(enabled);
}

void GoalDetermine::flashingHighScoreAreas() {
  setOverlaysEnabled(true);
  // The tween waits 0.5 seconds, so the starting alpha is set by hand. The overlays then stand at
  // full flash strength for that time, fade over 1.5 seconds and are switched off after 2.
  onUpdateFlashing(pitch::kZoneFlashAlpha);
  tc::Tween::value(pitch::kZoneFlashAlpha, 0, 1.5f,
                   [self = tc::Ref<GoalDetermine>(this)](float v) {
                     if (self) self->onUpdateFlashing(v);
                   })
      .setEase(tc::Ease::Linear)
      .setDelay(0.5f)
      .setOwner(this)
      .setOnComplete([self = tc::Ref<GoalDetermine>(this)] {
        if (self) self->completeFlashing();
      });
}

void GoalDetermine::onUpdateFlashing(float v) {
  setTintAlpha(_effectTop.get(), v);
  setTintAlpha(_effectCornerLeft.get(), v);
}

void GoalDetermine::completeFlashing() { setOverlaysEnabled(false); }

void Pole::onCollisionEnter(const tc::Collision& collision) {
  if (collision.tag != "Ball") return;
  if (GoalDetermine::share) {
    // A collision without contact points falls back to the post's own position, so the icon still
    // has a place.
    const glm::vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts[0].point;
    GoalDetermine::share->hitPole(_myPole, point);
  }
  if (SoundManager::share) SoundManager::share->playSoundSFX(SOUND_NAME::Ball_Hit_Bar);
  if (GoalKeeper::share) GoalKeeper::share->_isTouchedTheBall = 0;
}
