#pragma once
// One tween's state, owned by TweenSystem. Internal to the tween folder.
#include <cstdint>
#include <functional>

#include "platform/tween/Tween.h"

namespace tc {

enum class TweenKind : uint8_t { Value, Move, MoveLocal, Scale, Rotate, Path };

struct TweenRecord {
  uint64_t id = 0;
  TweenKind kind = TweenKind::Value;
  float duration = 0;  // seconds per run (one way for ping-pong)
  float delay = 0;     // seconds before the start
  Ease ease = Ease::Linear;
  EaseCurve curve;  // replaces `ease` when set
  LoopType loop = LoopType::Once;
  int32_t cycles = 1;  // negative: for ever
  bool ignoreTimeScale = false;
  bool destroyOnComplete = true;
  bool paused = false;
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;

  // Weak links checked every step; the flags tell "never set" from "destroyed".
  Ref<GameObject> target;
  bool hasTarget = false;
  Ref<GameObject> ownerObject;
  bool hasOwnerObject = false;
  Ref<Component> ownerComponent;
  bool hasOwnerComponent = false;

  float fromValue = 0, toValue = 0;                  // value tweens
  glm::vec3 fromVec{0}, toVec{0};                    // move, moveLocal, scale; metres or scale factors
  glm::quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};  // rotate, and the turn of rotateTo
  bool turn = false;                                 // a position tween also turns toward toRot
  TweenPath path;

  double time = 0;        // seconds on the tween's clock since it was created, delay included
  bool started = false;   // start values captured
  bool finished = false;  // completed, kept because destroyOnComplete is off
  bool killed = false;    // gone for callers; removed after the current walk
};

}  // namespace tc
