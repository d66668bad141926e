#pragma once
// Easing curves and tweens: values, positions, scales, rotations and curved
// paths that run over time, advanced by TweenSystem in the tween phase (step 7).
//
//   TweenHandle h = Tween::value(0.5f, 1, 0.5f, [](float v) { ... })
//                       .setEase(Ease::EaseInCubic)
//                       .setDelay(0.5f)
//                       .setOnComplete([] { ... });
//
// Timing: each tween phase advances every live tween by that frame's game dt,
// or by its real dt when the tween ignores the time scale. A tween advances in
// the first tween phase after it was created: one made in an update runs in
// the same frame's phase, one made from a tween callback in the next frame's.
// At time scale 0 game-time tweens stand still.
//
// Transform tweens hold their object by weak reference: once the object is
// destroyed, or its destruction requested, the tween is dropped without calling
// anything. A value tween can be tied to an object the same way with setOwner.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Scene.h"

namespace tc {

// Robert Penner's easing equations, numbered 0..21 in this order; data may name them by number.
enum class Ease : int32_t {
  Linear = 0,
  EaseInQuad,
  EaseOutQuad,
  EaseInOutQuad,
  EaseInCubic,
  EaseOutCubic,
  EaseInOutCubic,
  EaseInQuart,
  EaseOutQuart,
  EaseInOutQuart,
  EaseInQuint,
  EaseOutQuint,
  EaseInOutQuint,
  EaseInSine,
  EaseOutSine,
  EaseInOutSine,
  EaseInExpo,
  EaseOutExpo,
  EaseInOutExpo,
  EaseInCirc,
  EaseOutCirc,
  EaseInOutCirc,
};
inline constexpr int32_t kEaseCount = 22;

// The value of easing `kind` from `start` over `distance`, `elapsed` seconds into
// `duration` seconds. Exactly start + distance once elapsed >= duration (a zero
// duration is therefore at its end at once), exactly start at elapsed <= 0.
// A value outside the enum has no easing: it is a step, start until the
// duration is reached, then start + distance.
float ease(Ease kind, float start, float distance, float elapsed, float duration);
// The same on the unit square: 0 at t <= 0, 1 at t >= 1.
float ease01(Ease kind, float t);

// A custom easing curve: progress 0..1 in, fraction of the way out. It may
// overshoot; its value at 1 is where the tween ends.
using EaseCurve = std::function<float(float)>;

enum class LoopType : int32_t {
  Once,      // one run; the loop count is ignored
  Loop,      // restart from the start value each cycle
  PingPong,  // there and back again; one cycle is both halves
};

// A smooth curve through points: Catmull-Rom through every point, the ends
// continued by mirroring the neighbouring point. It is parameterised by arc
// length (u = 0..1 of its length), so a linear tween moves at an even speed.
// It passes exactly through its first and last point and, up to the arc-length
// table's sampling, through each point between.
class TweenPath {
 public:
  TweenPath() = default;
  explicit TweenPath(std::vector<glm::vec3> points);

  // The point at fraction u of the length, u clamped to 0..1; the origin if empty.
  glm::vec3 pointAt(float u) const;
  // The fraction of the length at which the curve passes points()[index].
  float parameterOf(size_t index) const;
  float length() const { return _cumulative.empty() ? 0.0f : _cumulative.back(); }  // metres
  const std::vector<glm::vec3>& points() const { return _points; }

 private:
  glm::vec3 segmentPoint(size_t segment, float t) const;  // t 0..1 from points[segment] to the next

  std::vector<glm::vec3> _points;
  std::vector<float> _cumulative;  // length up to each sample, metres
};

struct TweenRecord;

// A weak handle to a tween: all-zero is null, and it reads as not alive once the
// tween is killed or has completed and been removed. Safe to use at any time,
// including from the tween's own callbacks.
class TweenHandle {
 public:
  TweenHandle() = default;
  uint64_t id() const { return _id; }
  // The tween still exists (running, waiting out its delay, paused, or kept
  // after completing because destroy-on-complete is off).
  bool isAlive() const;
  bool isFinished() const;  // completed and kept
  bool isPaused() const;
  // Stops the tween where it is; neither the update nor the completion callback
  // is called again. Harmless on a dead or null handle.
  void kill();
  void pause();
  void resume();
  explicit operator bool() const { return isAlive(); }
  bool operator==(const TweenHandle& o) const { return _id == o._id; }

 private:
  friend class Tween;
  explicit TweenHandle(uint64_t id) : _id(id) {}
  uint64_t _id = 0;
};

// Creates tweens and configures them. The tween is registered on creation; the
// setters may be chained right away or called later through Tween(handle).
// Setters on a dead tween do nothing.
class Tween {
 public:
  explicit Tween(TweenHandle handle) : _id(handle.id()) {}

  // Calls onUpdate with the value, from `from` to `to` over `duration` seconds.
  static Tween value(float from, float to, float duration, std::function<void(float)> onUpdate);
  // World position, from where the object is when the tween starts (after the delay).
  static Tween move(Transform& target, glm::vec3 to, float duration);
  static Tween moveLocal(Transform& target, glm::vec3 to, float duration);
  static Tween scale(Transform& target, glm::vec3 to, float duration);  // local scale
  // World rotation, by slerp the short way round.
  static Tween rotate(Transform& target, glm::quat to, float duration);
  // World position along a TweenPath through `points`: the object jumps to
  // points[0] when the tween starts and ends at points.back(). A custom curve's
  // progress is clamped to the path's ends.
  static Tween movePath(Transform& target, std::vector<glm::vec3> points, float duration);

  Tween& setEase(Ease kind);
  Tween& setEase(EaseCurve curve);
  Tween& setDelay(float seconds);  // before the tween starts, on the tween's clock
  // count: cycles to run, negative for ever (0 counts as 1).
  Tween& setLoop(LoopType type, int32_t count = -1);
  // Called each step with the value for value tweens, and with the eased
  // fraction of the way (0 at the start, 1 at the target) for the others.
  Tween& setOnUpdate(std::function<void(float)> fn);
  // Called once, after the last step of the last cycle; never for endless loops.
  Tween& setOnComplete(std::function<void()> fn);
  Tween& setIgnoreTimeScale(bool ignore = true);  // real time instead of game time
  // On (the default), a completed tween is removed; off, it stays, finished,
  // until killed.
  Tween& setDestroyOnComplete(bool destroy);
  // Drops the tween silently once this object or component is destroyed.
  Tween& setOwner(GameObject* owner);
  Tween& setOwner(Component* owner);
  // Position tweens (move, moveLocal, movePath) also turn the world rotation
  // from where it is at the start to `rotation`, on the same easing.
  Tween& rotateTo(glm::quat rotation);

  TweenHandle handle() const { return TweenHandle(_id); }
  operator TweenHandle() const { return handle(); }

 private:
  explicit Tween(uint64_t id) : _id(id) {}
  static Tween create(std::unique_ptr<TweenRecord> record);
  TweenRecord* record() const;
  uint64_t _id = 0;
};

// Runs every tween. The app adds instance() to the engine; tests add it themselves.
class TweenSystem : public System {
 public:
  static TweenSystem& instance();
  ~TweenSystem() override;

  void tween(float dt) override;
  // Drops tweens whose object or owner went with the scene. Tweens on persistent
  // objects and value tweens without an owner carry on.
  void sceneUnloaded() override;

  // Removes every tween without calling anything (tests, app shutdown).
  void clear();
  size_t liveCount() const;  // tweens alive, finished-and-kept ones included

 private:
  friend class Tween;
  friend class TweenHandle;
  TweenSystem();
  uint64_t add(std::unique_ptr<TweenRecord> record);
  TweenRecord* find(uint64_t id) const;  // null once killed or removed
  void kill(TweenRecord& record);
  void step(TweenRecord& record, float dt);
  void compact();

  std::vector<std::unique_ptr<TweenRecord>> _tweens;  // by rising id
  uint64_t _nextId = 1;
  bool _ticking = false;  // inside tween(): removal waits until the walk ends
};

}  // namespace tc
