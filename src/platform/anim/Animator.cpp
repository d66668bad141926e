/*
 * Connects an animation runtime to scene objects: each step advances the runtime, evaluates a pose
 * and copies positions and rotations to the bound transforms. awake binds the bones, hooks up the
 * callbacks and joins the system's list, which the destructor leaves again. The system walks that
 * one list in both of its calls, and the update mode decides which of them steps an active
 * animator.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

namespace tc {

Animator::Animator(std::shared_ptr<const Skeleton> skeleton, std::shared_ptr<const AnimatorController> controller)
    : _runtime(std::move(skeleton)) {
  _runtime.setController(std::move(controller));
}

Animator::~Animator() { std::erase(AnimatorSystem::instance()._animators, this); }

void Animator::awake() {
  bindBones();
  // The public callback is looked up at each call, so it can be set or replaced after awake.
  _runtime.onRootMotion = [this](glm::vec3 dp, glm::quat dr) {
    if (onRootMotion) onRootMotion(dp, dr);
  };
  _runtime.onIK = [this](IKGoals& goals) {
    if (!onIK) return;
    IKGoals world;
    onIK(world);
    // The runtime works in the skeleton's model space: this object's frame.
    const glm::mat4 toModel = transform().worldToLocal();
    // Positions are transformed with w = 1 so that translation applies; weights have no frame and
    // pass unchanged. With no callback set, goals are left untouched.
    for (IKHand h : {IKHand::Left, IKHand::Right}) {
      goals.setPosition(h, glm::vec3(toModel * glm::vec4(world.position(h), 1)));
      goals.setWeight(h, world.weight(h));
      goals.setHintPosition(h, glm::vec3(toModel * glm::vec4(world.hintPosition(h), 1)));
      goals.setHintWeight(h, world.hintWeight(h));
    }
  };
  AnimatorSystem::instance()._animators.push_back(this);
}

void Animator::onEnable() { _runtime.setEnabled(true); }
void Animator::onDisable() { _runtime.setEnabled(false); }

void Animator::bindBones() {
  const Skeleton& s = _runtime.skeleton();
  _bones.assign(size_t(s.boneCount()), nullptr);
  // Depth-first search below this object for each bone's name.
  std::vector<Transform*> stack{&transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    const int i = s.findBone(t->gameObject().name());
    // The first object found with a name keeps the slot, and later ones of the same name are
    // ignored. The search includes this object itself, and bones without an object stay null.
    if (i >= 0 && !_bones[size_t(i)]) _bones[size_t(i)] = t;
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

Transform* Animator::bone(std::string_view name) const {
  const int i = _runtime.skeleton().findBone(name);
  // Relies on bindBones having sized the list. Null means either an unknown name or a bone without
  // an object.
  return i >= 0 ? _bones[size_t(i)] : nullptr;
}

void Animator::step(float dt) {
  _runtime.update(dt);
  _runtime.evaluate(_pose);
  const size_t n = std::min(_bones.size(), _pose.bones.size());
  for (size_t i = 0; i < n; ++i) {
    if (!_bones[i]) continue;
    const BoneTransform& b = _pose.bones[i];
    _bones[i]->setLocalPosition(b.position);
    _bones[i]->setLocalRotation(b.rotation);
  }
}

AnimatorSystem& AnimatorSystem::instance() {
  // Never freed: animators left at exit still take themselves off its list.
  static auto* s = new AnimatorSystem;
  return *s;
}

void AnimatorSystem::physicsStep(float dt) {
  // Going by index and rereading the size keeps the loop valid if a callback run by step adds an
  // animator to the list.
  for (size_t i = 0; i < _animators.size(); ++i) {
    Animator* a = _animators[i];
    if (a->updateMode == Animator::UpdateMode::AnimatePhysics && a->isActiveAndEnabled()) a->step(dt);
  }
}

void AnimatorSystem::animate(float dt) {
  for (size_t i = 0; i < _animators.size(); ++i) {
    Animator* a = _animators[i];
    if (a->updateMode == Animator::UpdateMode::Normal && a->isActiveAndEnabled()) a->step(dt);
  }
}

}  // namespace tc
