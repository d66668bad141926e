#include <algorithm>
#include <cmath>

#include "platform/tween/TweenRecord.h"

namespace tc {
namespace {

// True once anything the tween writes to or calls into is destroyed or doomed.
bool orphaned(const TweenRecord& r) {
  auto doomedObject = [](const Ref<GameObject>& ref) {
    GameObject* go = ref.get();
    return !go || go->destroyRequested();
  };
  if (r.hasTarget && doomedObject(r.target)) return true;
  if (r.hasOwnerObject && doomedObject(r.ownerObject)) return true;
  if (r.hasOwnerComponent) {
    Component* c = r.ownerComponent.get();
    if (!c || c->destroyRequested()) return true;
  }
  return false;
}

bool turnsToo(const TweenRecord& r) {
  return r.turn && (r.kind == TweenKind::Move || r.kind == TweenKind::MoveLocal || r.kind == TweenKind::Path);
}

void captureStart(TweenRecord& r) {
  if (!r.hasTarget) return;
  const Transform& tf = r.target->transform();
  switch (r.kind) {
    case TweenKind::Move:
      r.fromVec = tf.position();
      break;
    case TweenKind::MoveLocal:
      r.fromVec = tf.localPosition();
      break;
    case TweenKind::Scale:
      r.fromVec = tf.localScale();
      break;
    case TweenKind::Rotate:
      r.fromRot = tf.rotation();
      break;
    case TweenKind::Value:
    case TweenKind::Path:
      break;
  }
  if (turnsToo(r)) r.fromRot = tf.rotation();
}

// The ends are taken as they are, so a finished tween sits exactly on them.
glm::quat turnAt(const glm::quat& from, const glm::quat& to, float p) {
  if (p == 0) return from;
  if (p == 1) return to;
  return glm::slerp(from, to, p);  // takes the short way round
}

// Writes fraction p of the way to the target; returns what onUpdate is given.
float apply(TweenRecord& r, float p) {
  if (r.kind == TweenKind::Value) return glm::mix(r.fromValue, r.toValue, p);
  Transform& tf = r.target->transform();
  switch (r.kind) {
    case TweenKind::Move:
      tf.setPosition(glm::mix(r.fromVec, r.toVec, p));
      break;
    case TweenKind::MoveLocal:
      tf.setLocalPosition(glm::mix(r.fromVec, r.toVec, p));
      break;
    case TweenKind::Scale:
      tf.setLocalScale(glm::mix(r.fromVec, r.toVec, p));
      break;
    case TweenKind::Rotate:
      tf.setRotation(turnAt(r.fromRot, r.toRot, p));
      break;
    case TweenKind::Path:
      if (!r.path.points().empty()) tf.setPosition(r.path.pointAt(p));
      break;
    case TweenKind::Value:
      break;
  }
  if (turnsToo(r)) tf.setRotation(turnAt(r.fromRot, r.toRot, p));
  return p;
}

}  // namespace

TweenSystem& TweenSystem::instance() {
  // Never freed, like the other systems: tweens left at exit still reach it.
  static auto* s = new TweenSystem;
  return *s;
}

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

uint64_t TweenSystem::add(std::unique_ptr<TweenRecord> record) {
  record->id = _nextId++;
  const uint64_t id = record->id;
  _tweens.push_back(std::move(record));  // ids only rise, so the list stays sorted
  return id;
}

TweenRecord* TweenSystem::find(uint64_t id) const {
  if (id == 0) return nullptr;
  const auto it = std::lower_bound(_tweens.begin(), _tweens.end(), id,
                                   [](const std::unique_ptr<TweenRecord>& r, uint64_t v) { return r->id < v; });
  if (it == _tweens.end() || (*it)->id != id || (*it)->killed) return nullptr;
  return it->get();
}

void TweenSystem::kill(TweenRecord& record) {
  record.killed = true;
  if (!_ticking) compact();
}

void TweenSystem::compact() {
  std::erase_if(_tweens, [](const std::unique_ptr<TweenRecord>& r) { return r->killed; });
}

void TweenSystem::clear() {
  if (_ticking) {
    for (auto& r : _tweens) r->killed = true;
  } else {
    _tweens.clear();
  }
}

size_t TweenSystem::liveCount() const {
  return size_t(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& r) { return !r->killed; }));
}

void TweenSystem::tween(float dt) {
  _ticking = true;
  // Tweens created by callbacks during the walk are appended past `n` and first
  // run next phase; records stay put (unique_ptr) while the vector grows.
  const size_t n = _tweens.size();
  for (size_t i = 0; i < n; ++i) {
    TweenRecord& r = *_tweens[i];
    if (r.killed) continue;
    if (orphaned(r))
      r.killed = true;  // silently: nothing of the object's is called
    else if (!r.finished && !r.paused)
      step(r, dt);
  }
  _ticking = false;
  compact();
}

void TweenSystem::step(TweenRecord& r, float dt) {
  const float advance = r.ignoreTimeScale ? Time::unscaledDeltaTime() : dt;  // seconds
  if (advance <= 0 && r.started) return;  // standing still: nothing new to write or report
  r.time += advance;
  const double local = r.time - r.delay;  // seconds into the first run
  if (local < 0) return;
  if (!r.started) {
    r.started = true;
    captureStart(r);
  }

  const double d = r.duration;
  const bool pingPong = r.loop == LoopType::PingPong;
  const double cycle = pingPong ? 2 * d : d;
  const int32_t cycles = r.loop == LoopType::Once ? 1 : r.cycles;
  const bool done = d <= 0 || (cycles >= 0 && local >= cycle * cycles);
  double t01;
  if (done) {
    t01 = pingPong ? 0 : 1;
  } else {
    double phase = std::fmod(local, cycle);
    if (r.loop == LoopType::Loop && phase == 0 && local > 0) phase = d;  // a cycle that just ended shows its end
    if (pingPong && phase > d) phase = cycle - phase;
    t01 = phase / d;
  }
  const float p = r.curve ? r.curve(float(t01)) : ease01(r.ease, float(t01));
  const float out = apply(r, p);

  if (r.onUpdate) {
    // Moved out for the call, so the callback may replace its own tween's callbacks.
    auto fn = std::move(r.onUpdate);
    r.onUpdate = nullptr;
    fn(out);
    if (!r.onUpdate) r.onUpdate = std::move(fn);
    if (r.killed) return;
  }
  if (!done) return;
  r.finished = true;
  if (r.destroyOnComplete) r.killed = true;  // already gone for handles inside onComplete
  if (r.onComplete) {
    auto fn = std::move(r.onComplete);
    r.onComplete = nullptr;
    fn();
  }
}

void TweenSystem::sceneUnloaded() {
  for (auto& r : _tweens)
    if (orphaned(*r)) r->killed = true;
  if (!_ticking) compact();
}

}  // namespace tc
