/*
 * Creates tween records and changes them by id. A factory fills a TweenRecord and gives it to
 * TweenSystem, which owns it from then on; Tween and TweenHandle keep only the id and look the
 * record up on each call, so a call on a removed tween finds null and changes nothing. Setters
 * write straight into the registered record, so they also reach a tween that is already running.
 */
#include <algorithm>

#include "platform/tween/TweenRecord.h"

namespace tc {
namespace {

std::unique_ptr<TweenRecord> makeRecord(TweenKind kind, float duration) {
  auto r = std::make_unique<TweenRecord>();
  r->kind = kind;
  r->duration = std::max(0.0f, duration);
  return r;
}

std::unique_ptr<TweenRecord> makeTransformRecord(TweenKind kind, Transform& target, float duration) {
  auto r = makeRecord(kind, duration);
  r->target = &target.gameObject();
  // Kept beside the reference, so a tween whose object is gone can be told from one that never had
  // an object.
  r->hasTarget = true;
  return r;
}

}  // namespace

// ---- TweenHandle ------------------------------------------------------------

bool TweenHandle::isAlive() const { return TweenSystem::instance().find(_id) != nullptr; }

// False once the record is removed, so by default a completed tween reads as neither finished nor
// alive.
bool TweenHandle::isFinished() const {
  const TweenRecord* r = TweenSystem::instance().find(_id);
  return r && r->finished;
}

bool TweenHandle::isPaused() const {
  const TweenRecord* r = TweenSystem::instance().find(_id);
  return r && r->paused;
}

void TweenHandle::kill() {
  TweenSystem& system = TweenSystem::instance();
  if (TweenRecord* r = system.find(_id)) system.kill(*r);
}

void TweenHandle::pause() {
  if (TweenRecord* r = TweenSystem::instance().find(_id)) r->paused = true;
}

void TweenHandle::resume() {
  if (TweenRecord* r = TweenSystem::instance().find(_id)) r->paused = false;
}

// ---- Tween: creation --------------------------------------------------------

Tween Tween::create(std::unique_ptr<TweenRecord> record) {
  return Tween(TweenSystem::instance().add(std::move(record)));
}

TweenRecord* Tween::record() const { return TweenSystem::instance().find(_id); }

Tween Tween::value(float from, float to, float duration, std::function<void(float)> onUpdate) {
  auto r = makeRecord(TweenKind::Value, duration);
  r->fromValue = from;
  r->toValue = to;
  // The same slot setOnUpdate() writes, so a later setOnUpdate() replaces this callback.
  r->onUpdate = std::move(onUpdate);
  return create(std::move(r));
}

Tween Tween::move(Transform& target, glm::vec3 to, float duration) {
  auto r = makeTransformRecord(TweenKind::Move, target, duration);
  // Only the destination is stored: the object may still move during a delay, so its start
  // position is not read here.
  r->toVec = to;
  return create(std::move(r));
}

Tween Tween::moveLocal(Transform& target, glm::vec3 to, float duration) {
  auto r = makeTransformRecord(TweenKind::MoveLocal, target, duration);
  r->toVec = to;
  return create(std::move(r));
}

Tween Tween::scale(Transform& target, glm::vec3 to, float duration) {
  auto r = makeTransformRecord(TweenKind::Scale, target, duration);
  r->toVec = to;
  return create(std::move(r));
}

Tween Tween::rotate(Transform& target, glm::quat to, float duration) {
  auto r = makeTransformRecord(TweenKind::Rotate, target, duration);
  r->toRot = to;
  return create(std::move(r));
}

Tween Tween::movePath(Transform& target, std::vector<glm::vec3> points, float duration) {
  auto r = makeTransformRecord(TweenKind::Path, target, duration);
  r->path = TweenPath(std::move(points));
  return create(std::move(r));
}

// ---- Tween: configuration ---------------------------------------------------

Tween& Tween::setEase(Ease kind) {
  if (TweenRecord* r = record()) {
    r->ease = kind;
    // Drops a custom curve set earlier, so the last setEase() call decides.
    r->curve = nullptr;
  }
  return *this;
}

Tween& Tween::setEase(EaseCurve curve) {
  if (TweenRecord* r = record()) r->curve = std::move(curve);
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  if (TweenRecord* r = record()) r->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::setLoop(LoopType type, int32_t count) {
  if (TweenRecord* r = record()) {
    r->loop = type;
    // Negative counts all become -1, the one mark for endless: -5 gives -1, 0 gives 1, 3 stays 3.
    r->cycles = count < 0 ? -1 : std::max(1, count);
  }
  return *this;
}

Tween& Tween::setOnUpdate(std::function<void(float)> fn) {
  if (TweenRecord* r = record()) r->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::setOnComplete(std::function<void()> fn) {
  if (TweenRecord* r = record()) r->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::setIgnoreTimeScale(bool ignore) {
  if (TweenRecord* r = record()) r->ignoreTimeScale = ignore;
  return *this;
}

Tween& Tween::setDestroyOnComplete(bool destroy) {
  TweenRecord* r = record();
  if (!r) return *this;
  r->destroyOnComplete = destroy;
  // A tween still running only gets the flag, which applies when it completes.
  if (destroy && r->finished) TweenSystem::instance().kill(*r);  // kept past its end until now
  return *this;
}

Tween& Tween::setOwner(GameObject* owner) {
  if (TweenRecord* r = record()) {
    r->ownerObject = owner;
    // A null owner removes the tie, and the flag keeps that null from reading as an owner that was
    // destroyed. A component owner is held separately, so neither setOwner() replaces the other.
    r->hasOwnerObject = owner != nullptr;
  }
  return *this;
}

Tween& Tween::setOwner(Component* owner) {
  if (TweenRecord* r = record()) {
    r->ownerComponent = owner;
    r->hasOwnerComponent = owner != nullptr;
  }
  return *this;
}

Tween& Tween::rotateTo(glm::quat rotation) {
  if (TweenRecord* r = record()) {
    r->turn = true;
    // The field rotate() fills as well: on a rotation tween this replaces the destination.
    r->toRot = rotation;
  }
  return *this;
}

}  // namespace tc
