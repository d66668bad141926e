#pragma once
// The goalkeeper's rig as data: bones, body parts (meshes and colliders) and kit
// colours, filled by defaultKeeperRigDef() and checked once by validate().
// The keeper stands at its object's origin facing -z (toward the kicker); its
// left side is +x. Metres throughout; bones have no bind rotation, so a bone's
// axes are the keeper's axes in the bind pose.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/Anim.h"

namespace scenes {

struct KeeperBoneDef {
  std::string name;
  std::string parent;   // empty for the root
  glm::vec3 offset{0};  // from the parent bone, metres
};

enum class KeeperShape { Capsule, Box, Sphere };
enum class KeeperColour { Jersey, Trim, Shorts, Socks, Gloves, Skin, Hair, Boots };

// One primitive on a bone: drawn, a collider, or both.
struct KeeperPartDef {
  std::string bone;
  KeeperShape shape = KeeperShape::Capsule;
  glm::vec3 center{0};  // in the bone's frame, metres
  // Capsule: x radius, y length end to end; box: edge lengths; sphere: x radius.
  glm::vec3 size{0.1f};
  int axis = 1;  // capsule axis: 0 x, 1 y, 2 z
  KeeperColour colour = KeeperColour::Jersey;
  bool drawn = true;
  bool collider = false;
};

struct KeeperKit {
  glm::vec4 jersey{1}, trim{1}, shorts{1}, socks{1}, gloves{1}, skin{1}, hair{1}, boots{1};
  glm::vec4 colour(KeeperColour c) const;
};

struct KeeperRigDef {
  std::vector<KeeperBoneDef> bones;  // parents before children; the first is the root
  std::vector<KeeperPartDef> parts;
  KeeperKit kit;
  tc::ArmChain leftArm, rightArm;  // IK chains: upper arm, lower arm, hand
  glm::vec3 palm{0};               // reach point in a hand's frame, metres
  int capsuleSegments = 8;         // around; low poly keeps the keeper under 2,500 triangles
  int capsuleRings = 3;            // per cap
  int sphereSegments = 10;
  int sphereRings = 7;
};

KeeperRigDef defaultKeeperRigDef();
// Empty when the rig can be built, else the first problem found.
std::string validate(const KeeperRigDef& def);
// The rig every keeper is built from: the default, validated on first use.
const KeeperRigDef& keeperRig();

std::shared_ptr<const tc::Skeleton> buildSkeleton(const KeeperRigDef& def);

// The clips, the 14 keeper and 14 clone state-machine definitions and the shared
// curves, loaded once from assets/anim/keeper and shared by every keeper built.
struct KeeperAnimations {
  std::shared_ptr<const tc::Skeleton> skeleton;
  std::vector<std::shared_ptr<const tc::AnimatorController>> keeper;  // by level
  std::vector<std::shared_ptr<const tc::AnimatorController>> clone;   // by level
  tc::AnimationCurve flyCurve;        // body travel fraction by the save's normalised time
  tc::AnimationCurve freeHitWeight;   // hand weight by the save's normalised time
  tc::AnimationCurve distanceWeight;  // hand weight by the ball's z distance to the target, metres
  float fullStretch = 1.0f;           // normalised time from which every save clip holds full stretch
  std::string error;                  // empty when all of it loaded
};

inline constexpr int kKeeperLevels = 14;

// Loads from a folder laid out like assets/anim/keeper; reports the first problem in `error`.
KeeperAnimations loadKeeperAnimations(const std::string& folder, std::shared_ptr<const tc::Skeleton> skeleton);
// The run's shared set, loaded on first use from the assets root.
const KeeperAnimations& keeperAnimations();

}  // namespace scenes
