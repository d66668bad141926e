#pragma once
// The Animator component: plays a state machine on a skeleton whose bones are
// child objects of the animator's object (found by name), and writes each
// evaluated pose into those objects' local transforms.
//
// Update modes: Normal animates once a frame (step 6); AnimatePhysics animates
// in every physics step, before the world steps, so colliders on the bones are
// where the pose puts them when contacts are made (the keeper's saves).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Anim.h"
#include "platform/scene/Scene.h"

namespace tc {

class Animator : public Component {
 public:
  enum class UpdateMode { Normal, AnimatePhysics };

  Animator(std::shared_ptr<const Skeleton> skeleton, std::shared_ptr<const AnimatorController> controller);
  ~Animator() override;

  UpdateMode updateMode = UpdateMode::Normal;

  void setController(std::shared_ptr<const AnimatorController> controller) {
    _runtime.setController(std::move(controller));
  }
  const std::shared_ptr<const AnimatorController>& controller() const { return _runtime.controller(); }

  void setFloat(std::string_view name, float v) { _runtime.setFloat(name, v); }
  void setInteger(std::string_view name, int v) { _runtime.setInteger(name, v); }
  void setBool(std::string_view name, bool v) { _runtime.setBool(name, v); }
  void setTrigger(std::string_view name) { _runtime.setTrigger(name); }
  float getFloat(std::string_view name) const { return _runtime.getFloat(name); }
  int getInteger(std::string_view name) const { return _runtime.getInteger(name); }
  bool getBool(std::string_view name) const { return _runtime.getBool(name); }

  // Jumps to a state of the base layer at a normalised time.
  bool play(std::string_view state, float normalizedTime = 0) { return _runtime.play(state, normalizedTime); }
  const std::string& currentStateName() const { return _runtime.currentStateName(); }
  float currentStateLength() const { return _runtime.currentStateLength(); }
  float currentNormalizedTime() const { return _runtime.currentNormalizedTime(); }

  // Root motion: when set, the callback gets each update's move and the clips'
  // own root motion never moves the object.
  std::function<void(glm::vec3 deltaPosition, glm::quat deltaRotation)> onRootMotion;
  // IK: the callback sets hand goals in world space; weights are clamped to 0..1.
  std::function<void(IKGoals& goals)> onIK;
  bool setArmChains(const ArmChain& left, const ArmChain& right) { return _runtime.setArmChains(left, right); }

  AnimatorRuntime& runtime() { return _runtime; }
  const AnimatorRuntime& runtime() const { return _runtime; }
  // The bone objects, indexed like the skeleton's bones (null where absent).
  const std::vector<Transform*>& bones() const { return _bones; }
  Transform* bone(std::string_view name) const;

  // One step of animation: advance by dt, evaluate, write the bones.
  void step(float dt);

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void bindBones();
  AnimatorRuntime _runtime;
  Pose _pose;
  std::vector<Transform*> _bones;
};

// Steps every enabled animator at its point of the frame.
class AnimatorSystem : public System {
 public:
  static AnimatorSystem& instance();
  void physicsStep(float dt) override;  // AnimatePhysics animators, before the world steps
  void animate(float dt) override;      // Normal animators

 private:
  friend class Animator;
  std::vector<Animator*> _animators;
};

}  // namespace tc
