// The goalkeeper and its clone in a match scene.
//
// Creation order matters at the end of the first frame: GoalKeeperHorizontalFly's
// start routine writes IsAIControl = true there, which re-applies the previous
// level. Routines resume in the order their components started, and components
// start in creation order, so the keeper is created here, inside the match set,
// before any match driver: a driver's own end-of-first-frame setLevel then runs
// after it and its level is the one in force.
#include <map>
#include <set>

#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperBodyPart.h"
#include "game/keeper/GoalKeeperClone.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "scenes/KeeperRig.h"
#include "scenes/MatchPhysics.h"
#include "scenes/Rigs.h"

namespace scenes {

// Turns a data description of the goalkeeper into live scene objects. The default rig lists bones,
// primitives, kit colours and arm chains; it is checked and cached on first use, and that one rig
// supplies the bone offsets for both the animation skeleton and the game objects, so the two agree
// in the bind pose. The keeper gets meshes, capsule colliders and its game components, while the
// clone gets bare bones and two reach points. Within each body, bones come first, because parts,
// arm chains and reach points are looked up by bone name.
glm::vec4 KeeperKit::colour(KeeperColour c) const {
  switch (c) {
    case KeeperColour::Jersey:
      return jersey;
    case KeeperColour::Trim:
      return trim;
    case KeeperColour::Shorts:
      return shorts;
    case KeeperColour::Socks:
      return socks;
    case KeeperColour::Gloves:
      return gloves;
    case KeeperColour::Skin:
      return skin;
    case KeeperColour::Hair:
      return hair;
    case KeeperColour::Boots:
      return boots;
  }
  // Reached only by a value outside the enumerators. With no default label, a compiler can still
  // warn when a new colour has no case here.
  return glm::vec4(1);
}

// Offsets add up from parent to child: the shoulders are at 0.98 + 0.10 + 0.22 + 0.19 = 1.49 and
// the ankles at 0.98 - 0.06 - 0.43 - 0.42 = 0.07, so changing one bone's offset moves everything
// below it in the chain.
KeeperRigDef defaultKeeperRigDef() {
  KeeperRigDef d;
  // 1.88 m tall: hips 0.98, shoulders 1.49, crown 1.88; arm span about the height.
  d.bones = {
      {"Hips", "", {0, 0.98f, 0}},      {"Spine", "Hips", {0, 0.10f, 0}}, {"Chest", "Spine", {0, 0.22f, 0}},
      {"Neck", "Chest", {0, 0.24f, 0}}, {"Head", "Neck", {0, 0.10f, 0}},
  };
  for (const char* side : {"Left", "Right"}) {
    // Only the x offsets of the shoulder and the hip need mirroring. The bones further down hang
    // straight below them, so both sides share the same numbers.
    const float s = std::string_view(side) == "Left" ? 1.0f : -1.0f;  // the keeper's left is +x
    const std::string n(side);
    d.bones.push_back({n + "UpperArm", "Chest", {0.19f * s, 0.19f, 0}});
    d.bones.push_back({n + "LowerArm", n + "UpperArm", {0, -0.30f, 0}});
    d.bones.push_back({n + "Hand", n + "LowerArm", {0, -0.27f, 0}});
    d.bones.push_back({n + "UpperLeg", "Hips", {0.10f * s, -0.06f, 0}});
    d.bones.push_back({n + "LowerLeg", n + "UpperLeg", {0, -0.43f, 0}});
    d.bones.push_back({n + "Foot", n + "LowerLeg", {0, -0.42f, 0}});
  }

  using S = KeeperShape;
  using C = KeeperColour;
  // Arguments follow the field order of KeeperPartDef. The last two flags are independent, which
  // lets one bone carry a detailed shape to look at and a plain capsule to collide with.
  auto part = [&](std::string bone, S shape, glm::vec3 center, glm::vec3 size, int axis, C colour, bool drawn,
                  bool collider) {
    d.parts.push_back({std::move(bone), shape, center, size, axis, colour, drawn, collider});
  };
  part("Hips", S::Capsule, {0, -0.02f, 0}, {0.14f, 0.40f, 0}, 0, C::Shorts, true, true);
  part("Spine", S::Capsule, {0, 0.12f, 0.01f}, {0.15f, 0.40f, 0}, 1, C::Jersey, true, true);
  part("Chest", S::Capsule, {0, 0.13f, 0.01f}, {0.12f, 0.50f, 0}, 0, C::Jersey, true, true);
  part("Neck", S::Capsule, {0, 0.06f, 0}, {0.05f, 0.18f, 0}, 1, C::Skin, true, false);
  // The skin sphere sits slightly forward and the hair sphere slightly back and higher. In front
  // the skin reaches z = -0.01 - 0.115 = -0.125 and the hair only 0.018 - 0.118 = -0.100, so the
  // face shows there and hair covers the crown and the back.
  part("Head", S::Sphere, {0, 0.11f, -0.01f}, {0.115f, 0, 0}, 1, C::Skin, true, false);
  part("Head", S::Sphere, {0, 0.135f, 0.018f}, {0.118f, 0, 0}, 1, C::Hair, true, false);
  part("Head", S::Capsule, {0, 0.11f, 0}, {0.12f, 0.30f, 0}, 1, C::Skin, false, true);
  for (const char* side : {"Left", "Right"}) {
    const std::string n(side);
    // Limb capsules run past both joints so that no gap opens when they bend: this one spans y
    // from +0.03 to -0.33 on a bone 0.30 long.
    part(n + "UpperArm", S::Capsule, {0, -0.15f, 0}, {0.055f, 0.36f, 0}, 1, C::Jersey, true, true);
    part(n + "LowerArm", S::Capsule, {0, -0.13f, 0}, {0.046f, 0.32f, 0}, 1, C::Jersey, true, true);
    part(n + "LowerArm", S::Capsule, {0, -0.235f, 0}, {0.05f, 0.10f, 0}, 1, C::Trim, true, false);
    // Gloves and boots are drawn as boxes, but validate() accepts only capsules as colliders, so
    // each hand and foot has a second, undrawn capsule. Resize the two together, or the ball will
    // meet something other than what is seen.
    part(n + "Hand", S::Box, {0, -0.09f, -0.005f}, {0.105f, 0.20f, 0.05f}, 1, C::Gloves, true, false);
    part(n + "Hand", S::Capsule, {0, -0.08f, 0}, {0.06f, 0.22f, 0}, 1, C::Gloves, false, true);
    part(n + "UpperLeg", S::Capsule, {0, -0.20f, 0}, {0.085f, 0.48f, 0}, 1, C::Shorts, true, true);
    part(n + "LowerLeg", S::Capsule, {0, -0.20f, 0}, {0.062f, 0.46f, 0}, 1, C::Socks, true, true);
    part(n + "Foot", S::Box, {0, -0.035f, -0.06f}, {0.10f, 0.08f, 0.26f}, 1, C::Boots, true, false);
    part(n + "Foot", S::Capsule, {0, -0.03f, -0.06f}, {0.05f, 0.26f, 0}, 2, C::Boots, false, true);
  }

  // A keeper's kit: a neon lime jersey no wall kit wears, black shorts and socks, white gloves.
  d.kit.jersey = {0.72f, 1.0f, 0.14f, 1};
  d.kit.trim = {0.08f, 0.08f, 0.09f, 1};
  d.kit.shorts = {0.07f, 0.07f, 0.08f, 1};
  d.kit.socks = {0.09f, 0.09f, 0.10f, 1};
  d.kit.gloves = {0.96f, 0.96f, 0.93f, 1};
  d.kit.skin = {0.84f, 0.63f, 0.49f, 1};
  d.kit.hair = {0.14f, 0.09f, 0.06f, 1};
  d.kit.boots = {0.12f, 0.12f, 0.13f, 1};

  // Elbows lean back and down when a reach straightens the arm.
  d.leftArm = {"LeftUpperArm", "LeftLowerArm", "LeftHand", {0, -0.5f, 0.5f}};
  d.rightArm = {"RightUpperArm", "RightLowerArm", "RightHand", {0, -0.5f, 0.5f}};
  // The same point as the centre of the glove's collider, 8 cm below the wrist in the bind pose.
  d.palm = {0, -0.08f, 0};
  return d;
}

// Checks run in dependency order: the bones fill the set of known names, then parts and arm chains
// are tested against it. It stops at the first problem, so a rig with several faults reports them
// one at a time.
std::string validate(const KeeperRigDef& d) {
  if (d.bones.empty()) return "no bones";
  std::set<std::string> seen;
  for (size_t i = 0; i < d.bones.size(); ++i) {
    const KeeperBoneDef& b = d.bones[i];
    if (b.name.empty()) return "bone " + std::to_string(i) + " has no name";
    if (seen.count(b.name)) return "bone " + b.name + " given twice";
    if (i == 0 && !b.parent.empty()) return "the root bone " + b.name + " has a parent";
    // A name enters the set only after its own check, so a bone cannot be its own parent. An empty
    // parent also fails here, since no bone has an empty name, which leaves the first bone as the
    // only root.
    if (i > 0 && !seen.count(b.parent)) return "bone " + b.name + ": parent '" + b.parent + "' not defined before it";
    seen.insert(b.name);
  }
  for (const KeeperPartDef& p : d.parts) {
    if (!seen.count(p.bone)) return "a part is on an unknown bone '" + p.bone + "'";
    if (!p.drawn && !p.collider) return "a part on " + p.bone + " is neither drawn nor a collider";
    if (p.axis < 0 || p.axis > 2) return "a part on " + p.bone + " has axis " + std::to_string(p.axis);
    switch (p.shape) {
      case KeeperShape::Capsule:
        // Length is measured end to end and includes both caps, so a radius of 0.14 needs at least
        // 0.28. Exactly twice the radius passes and gives a sphere. The negated comparison also
        // rejects a NaN radius.
        if (!(p.size.x > 0) || p.size.y < 2 * p.size.x) return "a capsule on " + p.bone + " is shorter than its width";
        break;
      case KeeperShape::Box:
        if (!(p.size.x > 0 && p.size.y > 0 && p.size.z > 0)) return "a box on " + p.bone + " has no volume";
        if (p.collider) return "a box on " + p.bone + " is a collider: keeper colliders are capsules";
        break;
      case KeeperShape::Sphere:
        if (!(p.size.x > 0)) return "a sphere on " + p.bone + " has no radius";
        if (p.collider) return "a sphere on " + p.bone + " is a collider: keeper colliders are capsules";
        break;
    }
  }
  // Needs the completed name set from the bone loop. Each link must be a direct parent: a wrist
  // bone inserted between lower arm and hand would fail, even though the hand still descended from
  // the arm.
  auto checkArm = [&](const tc::ArmChain& a) -> std::string {
    auto parentOf = [&](const std::string& name) -> std::string {
      for (const KeeperBoneDef& b : d.bones)
        if (b.name == name) return b.parent;
      // Not reached from the calls below, because every name has already been found among the
      // bones.
      return "?";
    };
    if (!seen.count(a.upper) || !seen.count(a.lower) || !seen.count(a.hand))
      return "arm chain " + a.upper + " > " + a.lower + " > " + a.hand + " names an unknown bone";
    if (parentOf(a.lower) != a.upper || parentOf(a.hand) != a.lower)
      return "arm chain " + a.upper + " > " + a.lower + " > " + a.hand + " is not a parent-child chain";
    return "";
  };
  if (std::string e = checkArm(d.leftArm); !e.empty()) return e;
  if (std::string e = checkArm(d.rightArm); !e.empty()) return e;
  if (d.capsuleSegments < 3 || d.capsuleRings < 1 || d.sphereSegments < 3 || d.sphereRings < 2)
    return "primitive resolution too low";
  return "";
}

const KeeperRigDef& keeperRig() {
  // Built once, by the first caller, and then shared by reference. A failed check is logged but
  // does not stop the rig from being returned, so look for the log line after editing the numbers.
  static const KeeperRigDef rig = [] {
    KeeperRigDef d = defaultKeeperRigDef();
    if (std::string e = validate(d); !e.empty()) tc::log::error("keeper rig: " + e);
    return d;
  }();
  return rig;
}

// Adds bones in rig order and links each one by its parent's name, so parents must precede
// children. The bind pose carries only positions; rotations keep their default.
std::shared_ptr<const tc::Skeleton> buildSkeleton(const KeeperRigDef& d) {
  auto s = std::make_shared<tc::Skeleton>();
  for (const KeeperBoneDef& b : d.bones) {
    tc::BoneTransform bind;
    bind.position = b.offset;
    if (b.parent.empty())
      s->addBone(b.name, -1, bind);
    else
      s->addBone(b.name, std::string_view(b.parent), bind);
  }
  return s;
}

namespace {

using tc::GameObject;

// A lookup from bone name to object, needed only while the keeper and clone are being assembled.
struct Body {
  GameObject* root = nullptr;
  std::map<std::string, GameObject*> bones;
};

// The bone objects under `root`, named after the bones (the Animator finds them
// by name), with the rig's parts as children when asked for.
Body buildBody(GameObject* root, const KeeperRigDef& d, bool drawn, bool colliders, GoalKeeper* keeper) {
  Body body{root, {}};
  for (const KeeperBoneDef& b : d.bones) {
    // at() throws if the parent has not been created yet, so this relies on the parents-first
    // order that validate() checks.
    GameObject* parent = b.parent.empty() ? root : body.bones.at(b.parent);
    GameObject* bone = GameObject::create(b.name, parent);
    bone->transform().setLocalPosition(b.offset);
    body.bones[b.name] = bone;
  }
  // One material per kit colour for each body, made when a drawn part first asks for it. Both
  // jersey arms and the torso therefore share one, and a body that is not drawn creates none.
  std::map<int, std::shared_ptr<tc::Material>> materials;
  auto material = [&](KeeperColour c) {
    auto& m = materials[int(c)];
    if (!m) m = tc::Material::create("Diffuse", d.kit.colour(c));
    return m;
  };
  // Meshes are made along y: other axes turn the part's object.
  auto axisTurn = [](int axis) {
    // Turning 90 degrees about z lays the y axis along x, and 90 about x lays it along z. Which
    // way it points does not matter, as a capsule is the same at both ends.
    return axis == 0 ? glm::vec3(0, 0, 90) : axis == 2 ? glm::vec3(90, 0, 0) : glm::vec3(0);
  };
  for (const KeeperPartDef& p : d.parts) {
    GameObject* bone = body.bones.at(p.bone);
    if (drawn && p.drawn) {
      GameObject* go = GameObject::create(p.bone + "Mesh", bone);
      go->transform().setLocalPosition(p.center);
      std::shared_ptr<tc::Mesh> mesh;
      switch (p.shape) {
        case KeeperShape::Capsule:
          mesh = tc::Mesh::capsule(p.size.x, p.size.y, d.capsuleSegments, d.capsuleRings);
          go->transform().setLocalEulerAngles(axisTurn(p.axis));
          break;
        case KeeperShape::Box:
          mesh = tc::Mesh::box(p.size);
          break;
        case KeeperShape::Sphere:
          mesh = tc::Mesh::sphere(p.size.x, d.sphereSegments, d.sphereRings);
          break;
      }
      auto* r = go->addComponent<tc::MeshRenderer>(std::move(mesh), material(p.colour));
      r->castShadows = true;
    }
    if (colliders && p.collider) {
      GameObject* go = GameObject::create(p.bone + "Collider", bone);
      go->setTag("Player");
      go->transform().setLocalPosition(p.center);
      // The collider takes its axis directly, so its object stays unturned, unlike the mesh
      // object. It is built as a capsule whatever the part's shape, which is why validate()
      // refuses box and sphere colliders.
      auto* c = go->addComponent<tc::CapsuleCollider>(p.size.x, p.size.y, p.axis);
      c->setMaterial(matchPhysics().body);
      go->addComponent<GoalKeeperBodyPart>()->keeper = keeper;
    }
  }
  return body;
}

// The reach points: the palms, which move with the animated hands.
GameObject* palm(Body& body, const std::string& hand, const KeeperRigDef& d) {
  GameObject* p = GameObject::create(hand + "Reach", body.bones.at(hand));
  p->transform().setLocalPosition(d.palm);
  return p;
}

}  // namespace

// The GoalKeeper component is added before the body because every collider's body part stores a
// pointer to it. The animator follows the bones it has to find by name.
void buildKeeper(MatchSet& set, const MatchSetDef&) {
  const KeeperRigDef& rig = keeperRig();
  const KeeperAnimations& anim = keeperAnimations();
  // Both animators start with the controller of level 0. When loading failed the lists are empty,
  // so this yields null and the objects are still built, without a state machine.
  auto first = [](const std::vector<std::shared_ptr<const tc::AnimatorController>>& v) {
    return v.empty() ? nullptr : v.front();
  };

  GameObject* keeper = GameObject::create("GoalKeeper");
  keeper->setTag("Player");
  keeper->transform().setPosition({0, 0, -0.5f});
  auto* gk = keeper->addComponent<GoalKeeper>();
  Body body = buildBody(keeper, rig, true, true, gk);
  auto* animator = keeper->addComponent<tc::Animator>(anim.skeleton, first(anim.keeper));
  animator->updateMode = tc::Animator::UpdateMode::AnimatePhysics;  // colliders are where the pose is
  animator->setArmChains(rig.leftArm, rig.rightArm);
  gk->freeHitWeight = anim.freeHitWeight;
  gk->distanceWeight = anim.distanceWeight;
  gk->armLeft = {body.bones.at(rig.leftArm.upper), body.bones.at(rig.leftArm.lower), body.bones.at(rig.leftArm.hand)};
  gk->armRight = {body.bones.at(rig.rightArm.upper), body.bones.at(rig.rightArm.lower),
                  body.bones.at(rig.rightArm.hand)};
  auto* level = keeper->addComponent<GoalKeeperLevel>();
  // The whole per-level lists go here along with the animator; index i is the controller expanded
  // from row i of the level table.
  level->_animatorControllers = anim.keeper;
  level->_animatorControllerClones = anim.clone;
  level->_animator = animator;
  keeper->addComponent<GoalKeeperRootMotion>();
  auto* fly = keeper->addComponent<GoalKeeperHorizontalFly>();
  fly->_curve = anim.flyCurve;
  // The slide after a dive runs at twice the dive's travel a second: this long it carries
  // the body on while it falls and skids to a stop on the grass, not metres past the post.
  fly->_postSaveMoveDuration = 0.3f;

  // The clone: the same skeleton and animator, never drawn, never in the physics.
  GameObject* clone = GameObject::create("GoalKeeperClone");
  clone->transform().setPosition({0, 0, 20});
  // With both flags false no meshes, colliders or body parts are made, so no keeper pointer is
  // needed.
  Body cloneBody = buildBody(clone, rig, false, false, nullptr);
  auto* cloneAnimator = clone->addComponent<tc::Animator>(anim.skeleton, first(anim.clone));
  cloneAnimator->updateMode = tc::Animator::UpdateMode::AnimatePhysics;
  auto* c = clone->addComponent<GoalKeeperClone>();
  // The reach points are children of the clone's hand bones, so they can only be made once its
  // body exists, and they follow whatever pose its animator sets.
  c->_pointLeft = palm(cloneBody, rig.leftArm.hand, rig);
  c->_pointRight = palm(cloneBody, rig.rightArm.hand, rig);

  set.keeper = keeper;
}

}  // namespace scenes
