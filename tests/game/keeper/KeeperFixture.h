#pragma once
// A keeper in a bare scene: the posts' markers, a ball body, a ball target, a
// small stand-in rig (a few bones, one-bone clips of known lengths) for the
// keeper and its clone, and the keeper components wired as the scene wires them.
// Nothing steps by itself: tests drive frames, physics and animation.
#include <memory>
#include <string>
#include <vector>

#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperClone.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "tests/game/GameFixture.h"

namespace game::test {

// Clip lengths of the stand-in rig, seconds.
inline constexpr float kSaveLength = 0.8f;
inline constexpr float kMoveLength = 0.5f;

// A clip that turns `bone` about z from 0 to `degrees` over `length` seconds.
inline std::shared_ptr<const tc::AnimationClip> turnClip(const char* bone, float length, float degrees, bool loop) {
  auto c = std::make_shared<tc::AnimationClip>(bone, length, loop);
  const tc::VectorKey keys[] = {{0, {0, 0, 0}}, {length, {0, 0, degrees}}};
  c->setEulerKeys(bone, keys);
  return c;
}

inline std::shared_ptr<const tc::Skeleton> standInSkeleton() {
  auto s = std::make_shared<tc::Skeleton>();
  tc::BoneTransform b;
  b.position = {0, 1, 0};
  s->addBone("Hips", -1, b);
  for (const char* side : {"Left", "Right"}) {
    const float x = std::string_view(side) == "Left" ? 0.2f : -0.2f;
    b.position = {x, 0.5f, 0};
    s->addBone(std::string(side) + "UpperArm", "Hips", b);
    b.position = {0, -0.3f, 0};
    s->addBone(std::string(side) + "LowerArm", std::string(side) + "UpperArm", b);
    b.position = {0, -0.3f, 0};
    s->addBone(std::string(side) + "Hand", std::string(side) + "LowerArm", b);
  }
  return s;
}

// The keeper's contract states; "save" ends after one play into "get up", which
// is neither a move state nor a save state, so the post-save slide can be seen.
inline std::shared_ptr<const tc::AnimatorController> standInKeeperController(float saveSpeed = 1.0f) {
  auto c = std::make_shared<tc::AnimatorController>();
  c->addFloat("direction", 0.5f);
  c->addFloat("distance");
  c->addFloat("height");
  c->addInt("move");
  auto clip = [](std::shared_ptr<const tc::AnimationClip> source) { return tc::Motion::fromClip(std::move(source)); };
  c->addState({"idle", clip(turnClip("Hips", 1.0f, 4, true))});
  c->addState({"move left", clip(turnClip("Hips", kMoveLength, -6, true))});
  c->addState({"move right", clip(turnClip("Hips", kMoveLength, 6, true))});
  c->addState({"save", clip(turnClip("Hips", kSaveLength, -60, false)), saveSpeed});
  c->addState({"save center", clip(turnClip("Hips", kSaveLength, 10, false)), saveSpeed});
  c->addState({"get up", clip(turnClip("Hips", 1.0f, 0, false))});
  c->setDefaultState("idle");
  auto on = [&](const char* from, const char* to, int move) {
    c->addTransition({from, to, {{"move", tc::ConditionMode::Equals, float(move)}}, std::nullopt, 0.0f});
  };
  on("idle", "move left", -1);
  on("idle", "move right", 1);
  on("move left", "idle", 0);
  on("move right", "idle", 0);
  tc::AnimatorTransition getUp{"save", "get up", {}, 1.0f, 0.0f};
  c->addTransition(getUp);
  return c;
}

// The clone's one state: a held reach pose as long as the save clip.
inline std::shared_ptr<const tc::AnimatorController> standInCloneController(float saveSpeed = 1.0f) {
  auto c = std::make_shared<tc::AnimatorController>();
  c->addFloat("direction", 0.5f);
  c->addFloat("distance");
  c->addFloat("height");
  c->addState({"save reach", tc::Motion::fromClip(turnClip("Hips", kSaveLength, 0, true)), saveSpeed});
  return c;
}

class KeeperTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    tc::PhysicsSystem::instance().reset();
    tc::Input::reset();
    skeleton = standInSkeleton();
    for (int l = 0; l < 14; ++l) {
      // Levels differ by save speed, so a swap is visible in the state lengths.
      keeperControllers.push_back(standInKeeperController(1.0f + 0.1f * float(l)));
      cloneControllers.push_back(standInCloneController(1.0f + 0.1f * float(l)));
    }

    tc::GameObject* judgeObject = tc::GameObject::create("GoalDetermine");
    judge = judgeObject->addComponent<GoalDetermine>();
    judge->_pointLeft = tc::GameObject::create("PointLeft");
    judge->_pointLeft->transform().setPosition({-3.66f, 0, 0});
    judge->_pointRight = tc::GameObject::create("PointRight");
    judge->_pointRight->transform().setPosition({3.66f, 0, 0});

    ball = tc::GameObject::create("Ball");
    ball->setTag("Ball");
    ball->transform().setPosition({0, 0.16f, -20});
    ballBody = ball->addComponent<tc::Rigidbody>();
    ballBody->setUseGravity(false);
    ball->addComponent<tc::SphereCollider>(0.16f);
    target = tc::GameObject::create("BallTarget");
    target->transform().setPosition({0, 1, -0.5f});

    tc::GameObject* cloneObject = tc::GameObject::create("GoalKeeperClone");
    bones(cloneObject);
    cloneAnimator = cloneObject->addComponent<tc::Animator>(skeleton, cloneControllers[0]);
    clone = cloneObject->addComponent<GoalKeeperClone>();

    keeperObject = tc::GameObject::create("GoalKeeper");
    bones(keeperObject);
    animator = keeperObject->addComponent<tc::Animator>(skeleton, keeperControllers[0]);
    animator->setArmChains({"LeftUpperArm", "LeftLowerArm", "LeftHand"},
                           {"RightUpperArm", "RightLowerArm", "RightHand"});
    keeper = keeperObject->addComponent<GoalKeeper>();
    keeper->freeHitWeight = tc::AnimationCurve::linear(0, 0, 1, 1);
    keeper->distanceWeight = tc::AnimationCurve::linear(0, 1, 10, 0);
    level = keeperObject->addComponent<GoalKeeperLevel>();
    level->_animatorControllers = keeperControllers;
    level->_animatorControllerClones = cloneControllers;
    level->_animator = animator;
    rootMotion = keeperObject->addComponent<GoalKeeperRootMotion>();
    fly = keeperObject->addComponent<GoalKeeperHorizontalFly>();
    fly->_curve = tc::AnimationCurve::linear(0, 0, 1, 1);
    // The driver's order: the scene builder's objects wake, then the first frame
    // starts them and runs the end-of-first-frame routines.
    GoalDetermine::EventFinishShoot.add(this, &KeeperTest::onVerdict);
    frames(1);
    keeper->_ball = ball;
    keeper->_ballTarget = target;
  }
  void TearDown() override {
    GoalDetermine::EventFinishShoot.remove(this, &KeeperTest::onVerdict);
    GameTest::TearDown();
  }
  void onVerdict(bool, Area) {}

  void bones(tc::GameObject* root) {
    std::vector<tc::GameObject*> made;
    for (const tc::Bone& b : skeleton->bones()) {
      tc::GameObject* parent = b.parent < 0 ? root : made[size_t(b.parent)];
      tc::GameObject* go = tc::GameObject::create(b.name, parent);
      go->transform().setLocalPosition(b.bind.position);
      made.push_back(go);
    }
  }

  // The ball in flight toward +z at `speed` m/s from z, and the kick announced.
  void kick(float z, float speed, float x = 0) {
    ballBody->setPosition({x, 1, z});
    ballBody->setVelocity({0, 0, speed});
    Shoot::EventShoot.raise();
  }
  void setTarget(glm::vec3 p) { target->transform().setPosition(p); }
  // One fixed step of the keeper's own physics-step work (no world step).
  void fixedStep() { keeperFixedUpdate(); }
  void keeperFixedUpdate() {
    struct Access : GoalKeeper {
      static void step(GoalKeeper& k) { (k.*(&Access::fixedUpdate))(); }
    };
    Access::step(*keeper);
  }
  template <class C>
  static void callUpdate(C& c) {
    struct Access : C {
      static void run(C& k) { (k.*(&Access::update))(); }
    };
    Access::run(c);
  }

  std::shared_ptr<const tc::Skeleton> skeleton;
  std::vector<std::shared_ptr<const tc::AnimatorController>> keeperControllers, cloneControllers;
  GoalDetermine* judge = nullptr;
  tc::GameObject* ball = nullptr;
  tc::Rigidbody* ballBody = nullptr;
  tc::GameObject* target = nullptr;
  tc::GameObject* keeperObject = nullptr;
  tc::Animator* animator = nullptr;
  tc::Animator* cloneAnimator = nullptr;
  GoalKeeperClone* clone = nullptr;
  GoalKeeper* keeper = nullptr;
  GoalKeeperLevel* level = nullptr;
  GoalKeeperRootMotion* rootMotion = nullptr;
  GoalKeeperHorizontalFly* fly = nullptr;
};

}  // namespace game::test
