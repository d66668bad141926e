/*
 * Plays a controller's state machine on one skeleton. Controller and skeleton are first compiled
 * into flat arrays that refer to each other by index, so playback does no string lookups. Each
 * update advances the playheads, blends the root's movement for the callback and then looks for a
 * transition; poses are computed later, when evaluated or recorded, and cached until a change
 * clears poseValid. Blend trees are walked recursively with weights multiplied down to the clips,
 * for lengths, poses and root motion alike. In playback mode the live machine stands still and
 * queries are answered from the recorder.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

#include "platform/anim/AnimMath.h"
#include "platform/log/Log.h"

namespace tc {
namespace {

// Together with std::equal_to<>, the is_transparent tag lets parameterIndex be searched with a
// string_view without building a std::string for each lookup.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Seconds; keeps a zero-length motion from dividing by zero (it then ends
// within a frame or so).
constexpr double kMinLength = 1e-3;
// An empty state has no clip to measure, so one cycle is taken as one second: at speed 1 an exit
// time of 0.5 is reached after half a second.
constexpr double kEmptyStateLength = 1.0;  // seconds
// Branches at or below this weight are skipped. Weights multiply down a tree, so 0.001 of a child
// inside a 0.0005 branch (5e-7) is not sampled.
constexpr float kNegligibleWeight = 1e-6f;
constexpr int kMaxWholeLoopsPerUpdate = 64;  // root motion of absurd dts is cut there

// A motion flattened for playback on one skeleton.
struct Node {
  // Clip nodes use clip, the track range and rootTrack; blend trees use the parameters and the
  // child range. The other group keeps its defaults.
  MotionType type = MotionType::Clip;
  const AnimationClip* clip = nullptr;
  int trackFirst = 0, trackCount = 0;  // bone per track, in Impl::trackBone
  int rootTrack = -1;                  // the clip's track of the root bone
  int paramX = -1, paramY = -1;
  int childFirst = 0, childCount = 0;  // in Impl::child* arrays
};

// States are stored in the controller's order, because findState() and defaultStateIndex() results
// are used directly as indices into Impl::states.
struct CompiledState {
  std::string name;
  int node = -1;  // -1: empty state
  float speed = 1.0f;
  int loopMode = -1;  // -1: the clips' own flags, else 0 / 1
  // The state's override if it has one, otherwise the motion's own flag. Exit-time checks read
  // this, while each clip in a tree decides for itself through loopMode.
  bool loops = false;
};

struct CompiledCondition {
  int parameter;
  ParameterType type;
  ConditionMode mode;
  float threshold;
};

// The conditions are a range in Impl::conditions and all must hold. exitTime and offset are
// normalised to the state's length, while duration is in seconds.
struct CompiledTransition {
  int from = -1;  // -1: any state
  int to = 0;
  int conditionFirst = 0, conditionCount = 0;
  bool hasExitTime = false;
  float exitTime = 0.0f;
  float duration = 0.0f;
  float offset = 0.0f;
  bool canTransitionToSelf = true;
};

// previous is where the last step began. Root motion and exit times look at the span from previous
// to time, so a jump must set both to the same value or it would count as movement.
struct Playhead {
  int state = -1;
  double time = 0.0;  // normalised; double so many loops keep their precision
  double previous = 0.0;
};

// A move in the character's space: the frame moves by position (expressed
// in the frame before the move), then turns by rotation.
struct Move {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Composes two moves: next.position is given in the frame reached after this move, so it is
  // turned by rotation before being added. Order matters: a step then a turn ends elsewhere than a
  // turn then a step.
  Move then(const Move& next) const { return {position + rotation * next.position, rotation * next.rotation}; }
  Move inverse() const {
    const glm::quat inv = glm::inverse(rotation);
    return {-(inv * position), inv};
  }
};

// Weighted average of moves. The rotation starts as a zero quaternion, not identity, so that the
// sum holds only what was added.
struct MoveAccumulator {
  glm::vec3 position{0.0f};
  glm::quat rotation{0.0f, 0.0f, 0.0f, 0.0f};
  float weight = 0.0f;
  void add(const Move& m, float w) {
    position += m.position * w;
    // q and -q are the same rotation, so a quaternion pointing away from the running sum is added
    // negated; otherwise two nearly equal rotations could cancel out.
    rotation += (glm::dot(rotation, m.rotation) < 0.0f ? -w : w) * m.rotation;
    weight += w;
  }
  Move result() const {
    // With nothing added, or a rotation sum too short to normalise, the result is the identity
    // move instead of a division by zero.
    if (weight <= 0.0f || glm::dot(rotation, rotation) < 1e-12f) return {};
    return {position / weight, glm::normalize(rotation)};
  }
};

// The name getters return references, so they need an empty string that outlives the call.
const std::string kEmpty;

}  // namespace

struct AnimatorRuntime::Impl {
  AnimatorRuntime* owner = nullptr;  // for its public callbacks
  std::shared_ptr<const Skeleton> skeleton;
  std::shared_ptr<const AnimatorController> controller;

  // Compiled from the controller and the skeleton.
  std::vector<Node> nodes;
  // Bone index for each track of each clip node, -1 where the skeleton has no such bone; those
  // tracks are skipped when sampling.
  std::vector<int> trackBone;
  std::vector<int> childNode;
  std::vector<float> childThreshold;
  std::vector<glm::vec2> childPosition;
  // Each tree node owns its own slots, so recursing into a nested tree leaves the parent's weights
  // intact while its loop is still reading them.
  std::vector<float> childWeight;  // scratch, per tree
  std::vector<CompiledState> states;
  std::vector<CompiledTransition> transitions;
  std::vector<CompiledCondition> conditions;
  std::vector<int> anyTransitions;
  std::vector<std::vector<int>> stateTransitions;
  std::unordered_map<std::string, int, StringHash, std::equal_to<>> parameterIndex;
  std::vector<ParameterType> parameterTypes;
  mutable std::set<std::string> reported;  // misuse lines already logged
  // Runs parallel to parameterTypes, but is filled by setController() and not by compile(), so
  // live values survive a change of skeleton.
  std::vector<ParameterValue> parameters;
  int defaultState = -1;

  // Playback.
  Playhead current, next;
  bool inTransition = false;
  double fadeElapsed = 0.0, fadeDuration = 0.0;  // seconds
  bool enabled = true;
  float speed = 1.0f;

  // Root motion.
  std::string rootBoneName;  // empty: bone 0
  int rootBone = -1;
  // Yaw of the root bone in the bind pose: the heading the pose keeps while the clip's own yaw is
  // handed out as root motion.
  glm::quat bindYaw{1.0f, 0.0f, 0.0f, 0.0f};
  bool extractRoot = true;

  // Pose buffers, sized with the skeleton.
  std::vector<BoneTransform> bindLocal;
  std::vector<BoneTransform> scratch;
  Pose pose;
  // False makes the next evaluate() or record() call computePose(). Anything that changes what the
  // pose depends on, such as playheads, blend parameters or bindings, must clear it.
  bool poseValid = false;
  anim::PoseAccumulator accumulator;
  std::vector<glm::mat4> modelMatrices;
  std::vector<glm::quat> modelRotations;

  // IK.
  IKGoals goals;
  std::array<ArmChain, 2> chains;
  // Upper, lower and hand bone for each arm. An arm that could not be bound holds -1 and is passed
  // over by applyIK().
  std::array<std::array<int, 3>, 2> chainBones{{{-1, -1, -1}, {-1, -1, -1}}};
  bool chainsSet = false;

  // Recording.
  AnimationRecorder recorder;
  bool playback = false;
  float playbackTime = 0.0f;

  // ------------------------------------------------------------ binding

  void sizeBuffers() {
    const Skeleton& s = *skeleton;
    bindLocal.resize(size_t(s.boneCount()));
    for (int i = 0; i < s.boneCount(); ++i) bindLocal[size_t(i)] = s.bone(i).bind;
    scratch = bindLocal;
    pose.setBind(s);
    accumulator.resize(bindLocal.size());
    modelMatrices.resize(bindLocal.size());
    modelRotations.resize(bindLocal.size());
  }

  // Finds the root bone again and, in each clip node, the track that drives it. It needs the nodes
  // already built, so compile() calls it last; setRootBone() can call it alone without
  // recompiling.
  void bindRoot() {
    // A name that the skeleton lacks gives -1, which turns off root extraction for the pose and
    // leaves clips without a root track.
    rootBone = rootBoneName.empty() ? (skeleton->boneCount() > 0 ? 0 : -1) : skeleton->findBone(rootBoneName);
    bindYaw = rootBone >= 0 ? anim::yawOf(bindLocal[size_t(rootBone)].rotation) : glm::quat(1, 0, 0, 0);
    for (Node& n : nodes) {
      if (n.type != MotionType::Clip) continue;
      n.rootTrack = -1;
      for (int k = 0; k < n.trackCount; ++k)
        if (rootBone >= 0 && trackBone[size_t(n.trackFirst + k)] == rootBone) n.rootTrack = k;
    }
  }

  bool bindArms() {
    bool ok = true;
    for (int h = 0; h < 2; ++h) {
      const ArmChain& c = chains[size_t(h)];
      auto& b = chainBones[size_t(h)];
      // The bones must be direct parent and child with nothing between them, because applyIK()
      // derives the lower bone's local rotation from the upper bone's new rotation alone.
      b = {skeleton->findBone(c.upper), skeleton->findBone(c.lower), skeleton->findBone(c.hand)};
      const bool linked = b[0] >= 0 && b[1] >= 0 && b[2] >= 0 && skeleton->bone(b[1]).parent == b[0] &&
                          skeleton->bone(b[2]).parent == b[1];
      if (!linked) {
        log::error("AnimatorRuntime: arm chain " + c.upper + " > " + c.lower + " > " + c.hand +
                   " is not a parent-child chain of the skeleton");
        // Only this arm is disabled; the loop goes on, so the other can still be bound even though
        // the call returns false.
        b = {-1, -1, -1};
        ok = false;
      }
    }
    return ok;
  }

  // Flattens a motion and its children depth first and returns the node's index. A motion used in
  // two places is compiled twice, which gives each use its own weight slots.
  int buildNode(const Motion& m) {
    const int index = int(nodes.size());
    // Claims the index before the children are built, so a parent always comes before its children
    // in nodes.
    nodes.emplace_back();
    Node n;
    n.type = m.type();
    if (m.type() == MotionType::Clip) {
      n.clip = m.clip();
      n.trackFirst = int(trackBone.size());
      n.trackCount = int(n.clip->tracks().size());
      for (const BoneTrack& t : n.clip->tracks()) trackBone.push_back(skeleton->findBone(t.bone));
    } else {
      n.paramX = findParameter(m.parameterX());
      n.paramY = m.type() == MotionType::Blend1D ? -1 : findParameter(m.parameterY());
      n.childFirst = int(childNode.size());
      n.childCount = int(m.children().size());
      // The four child arrays grow together, so one index reads the node, threshold, position and
      // weight of the same child.
      const size_t end = childNode.size() + m.children().size();
      childNode.resize(end, -1);
      childThreshold.resize(end, 0.0f);
      childPosition.resize(end, glm::vec2(0.0f));
      childWeight.resize(end, 0.0f);
      for (int i = 0; i < n.childCount; ++i) {
        const ChildMotion& c = m.children()[size_t(i)];
        childThreshold[size_t(n.childFirst + i)] = c.threshold;
        childPosition[size_t(n.childFirst + i)] = c.position;
      }
      // Children are appended after this tree's slots, so the slots stay put.
      for (int i = 0; i < n.childCount; ++i)
        childNode[size_t(n.childFirst + i)] = buildNode(*m.children()[size_t(i)].motion);
    }
    // The node is filled in a local and stored only now: the recursive calls can grow nodes and
    // move its elements, which would leave a reference taken at the start dangling.
    nodes[size_t(index)] = n;
    return index;
  }

  int findParameter(std::string_view name) const {
    auto it = parameterIndex.find(name);
    return it == parameterIndex.end() ? -1 : it->second;
  }

  // Rebuilds all derived data from the current controller and skeleton. Playheads and parameter
  // values are not touched, so callers must restore or reset them. With no controller, or one that
  // fails validation, there are no states and defaultState stays -1, but the root is still bound
  // and the bind pose available.
  void compile() {
    nodes.clear();
    trackBone.clear();
    childNode.clear();
    childThreshold.clear();
    childPosition.clear();
    childWeight.clear();
    states.clear();
    transitions.clear();
    conditions.clear();
    anyTransitions.clear();
    stateTransitions.clear();
    parameterIndex.clear();
    parameterTypes.clear();
    defaultState = -1;
    sizeBuffers();
    poseValid = false;
    if (!controller) {
      bindRoot();
      return;
    }
    if (std::string e = controller->validate(); !e.empty()) {
      log::error("AnimatorRuntime: controller not usable: " + e);
      bindRoot();
      return;
    }
    const AnimatorController& c = *controller;
    // Parameters go first because buildNode() and the transition conditions below resolve their
    // names through parameterIndex.
    for (size_t i = 0; i < c.parameters().size(); ++i) {
      parameterIndex.emplace(c.parameters()[i].name, int(i));
      parameterTypes.push_back(c.parameters()[i].type);
    }
    for (const AnimatorState& s : c.states()) {
      CompiledState cs;
      cs.name = s.name;
      cs.node = s.motion ? buildNode(*s.motion) : -1;
      cs.speed = s.speed;
      cs.loopMode = s.loop ? int(*s.loop) : -1;
      cs.loops = s.loop ? *s.loop : (s.motion && s.motion->isLooping());
      states.push_back(std::move(cs));
    }
    stateTransitions.resize(states.size());
    for (const AnimatorTransition& t : c.transitions()) {
      CompiledTransition ct;
      // State names turn into indices here. The any-state marker becomes -1, which also selects
      // the list the transition is filed in.
      ct.from = t.from == kAnyState ? -1 : c.findState(t.from);
      ct.to = c.findState(t.to);
      ct.conditionFirst = int(conditions.size());
      ct.conditionCount = int(t.conditions.size());
      for (const AnimatorCondition& cond : t.conditions) {
        const int p = findParameter(cond.parameter);
        // p is used as an index unchecked, so this depends on validate() rejecting a condition
        // that names an unknown parameter.
        conditions.push_back({p, parameterTypes[size_t(p)], cond.mode, cond.threshold});
      }
      ct.hasExitTime = t.exitTime.has_value();
      ct.exitTime = t.exitTime.value_or(0.0f);
      ct.duration = t.duration;
      ct.offset = t.offset;
      ct.canTransitionToSelf = t.canTransitionToSelf;
      const int index = int(transitions.size());
      transitions.push_back(ct);
      (ct.from < 0 ? anyTransitions : stateTransitions[size_t(ct.from)]).push_back(index);
    }
    defaultState = c.defaultStateIndex();
    bindRoot();
  }

  // Without a usable controller defaultState is -1, and the runtime then has no current state:
  // update() advances nothing and computePose() adds no motion.
  void enterDefault() {
    current = {defaultState, 0.0, 0.0};
    next = {};
    inTransition = false;
    fadeElapsed = fadeDuration = 0.0;
    poseValid = false;
  }

  // ------------------------------------------------------------ motion evaluation

  void computeWeights(const Node& n) {
    const float x = n.paramX >= 0 ? parameters[size_t(n.paramX)].floatValue : 0.0f;
    const float y = n.paramY >= 0 ? parameters[size_t(n.paramY)].floatValue : 0.0f;
    const size_t first = size_t(n.childFirst), count = size_t(n.childCount);
    std::span<float> w(childWeight.data() + first, count);
    switch (n.type) {
      case MotionType::Blend1D:
        blendWeights1D({childThreshold.data() + first, count}, x, w);
        break;
      case MotionType::Directional2D:
        blendWeightsDirectional2D({childPosition.data() + first, count}, {x, y}, w);
        break;
      case MotionType::Freeform2D:
        blendWeightsFreeform2D({childPosition.data() + first, count}, {x, y}, w);
        break;
      case MotionType::Clip:
        break;
    }
  }

  // A tree's length is the weighted mean of its children's: 1.0 s at weight 0.25 and 0.6 s at 0.75
  // give 0.7 s. All children share one normalised time, so they stay in step while the blend
  // shifts.
  double nodeLength(int index) {
    const Node& n = nodes[size_t(index)];
    if (n.type == MotionType::Clip) return n.clip->length();
    computeWeights(n);
    double len = 0.0;
    for (int c = 0; c < n.childCount; ++c) {
      const float w = childWeight[size_t(n.childFirst + c)];
      if (w > 0.0f) len += double(w) * nodeLength(childNode[size_t(n.childFirst + c)]);
    }
    return len;
  }

  double motionLength(int state) {
    if (state < 0) return 0.0;
    const CompiledState& s = states[size_t(state)];
    return s.node < 0 ? kEmptyStateLength : nodeLength(s.node);
  }

  static bool leafLoops(const Node& n, int loopMode) { return loopMode >= 0 ? loopMode != 0 : n.clip->isLooping(); }

  // Samples each clip that carries weight and adds it to the accumulator. All leaves get the same
  // normalised time, which each one scales by its own length.
  void accumulateNode(int index, double time, int loopMode, float weight) {
    if (weight <= kNegligibleWeight) return;
    const Node& n = nodes[size_t(index)];
    if (n.type != MotionType::Clip) {
      computeWeights(n);
      for (int c = 0; c < n.childCount; ++c) {
        const float w = childWeight[size_t(n.childFirst + c)];
        if (w > 0.0f) accumulateNode(childNode[size_t(n.childFirst + c)], time, loopMode, weight * w);
      }
      return;
    }
    const float t = anim::cycleFraction(time, leafLoops(n, loopMode)) * n.clip->length();
    // scratch is shared by all clips, so it is reset to the bind pose first. Bones the clip has no
    // track for then contribute their bind transform and not leftovers from the clip before.
    std::copy(bindLocal.begin(), bindLocal.end(), scratch.begin());
    const auto& tracks = n.clip->tracks();
    for (int k = 0; k < n.trackCount; ++k) {
      const int bone = trackBone[size_t(n.trackFirst + k)];
      if (bone >= 0) tracks[size_t(k)].sample(t, scratch[size_t(bone)]);
    }
    accumulator.add(scratch, weight);
  }

  // An empty state contributes the bind pose at its full weight, so fading to it eases the body
  // back to bind.
  void accumulateState(const Playhead& p, float weight) {
    if (p.state < 0 || weight <= kNegligibleWeight) return;
    const CompiledState& s = states[size_t(p.state)];
    if (s.node < 0)
      accumulator.add(bindLocal, weight);
    else
      accumulateNode(s.node, p.time, s.loopMode, weight);
  }

  // ------------------------------------------------------------ root motion

  // The root's move between two points of one cycle (fractions in [0, 1]).
  Move rootSegment(const Node& n, float from, float to) const {
    const BoneTrack& track = n.clip->tracks()[size_t(n.rootTrack)];
    // Both samples start from the bind transform, so a channel the track leaves alone is equal in
    // both and adds no movement.
    BoneTransform a = bindLocal[size_t(rootBone)], b = a;
    track.sample(from * n.clip->length(), a);
    track.sample(to * n.clip->length(), b);
    // The clip's own heading at the start is taken out of the step, so a clip that walks along a
    // curve yields steps relative to where the character faces at that moment.
    const glm::quat yawA = anim::yawOf(a.rotation);
    glm::vec3 d = b.position - a.position;
    d.y = 0.0f;  // vertical motion stays in the pose
    // The character carries the clip's yaw relative to the bind yaw, so the
    // step is expressed in the character's frame at the segment's start.
    return {bindYaw * (glm::inverse(yawA) * d), glm::normalize(glm::inverse(yawA) * anim::yawOf(b.rotation))};
  }

  // Root movement between two normalised times, which may lie cycles apart. On a loop, 0.9 to 3.25
  // is joined from 0.9 to 1, two whole cycles, then 0 to 0.25; sampling only the end points would
  // lose the distance of the completed cycles.
  Move rootMove(const Node& n, double from, double to, int loopMode) const {
    if (n.rootTrack < 0 || from == to) return {};
    // A negative state speed runs time backwards: the forward move is computed and inverted, so
    // playing back and forth over the same span cancels out.
    if (to < from) return rootMove(n, to, from, loopMode).inverse();
    if (!leafLoops(n, loopMode))
      return rootSegment(n, anim::cycleFraction(from, false), anim::cycleFraction(to, false));
    const double loopFrom = std::floor(from), loopTo = std::floor(to);
    const float fracFrom = float(from - loopFrom), fracTo = float(to - loopTo);
    if (loopFrom == loopTo) return rootSegment(n, fracFrom, fracTo);
    Move m = rootSegment(n, fracFrom, 1.0f);
    const Move whole = rootSegment(n, 0.0f, 1.0f);
    // The limit is applied while the count is still a double, so a huge time step cannot overflow
    // the conversion to int.
    const int wholeLoops = int(std::min(loopTo - loopFrom - 1.0, double(kMaxWholeLoopsPerUpdate)));
    for (int i = 0; i < wholeLoops; ++i) m = m.then(whole);
    return m.then(rootSegment(n, 0.0f, fracTo));
  }

  // Same walk as accumulateNode(), but over a time span. Clips without a root track still add an
  // identity move, so their weight slows the blend.
  void accumulateRootNode(int index, double from, double to, int loopMode, float weight, MoveAccumulator& acc) {
    if (weight <= kNegligibleWeight) return;
    const Node& n = nodes[size_t(index)];
    if (n.type != MotionType::Clip) {
      computeWeights(n);
      for (int c = 0; c < n.childCount; ++c) {
        const float w = childWeight[size_t(n.childFirst + c)];
        if (w > 0.0f) accumulateRootNode(childNode[size_t(n.childFirst + c)], from, to, loopMode, weight * w, acc);
      }
      return;
    }
    acc.add(rootMove(n, from, to, loopMode), weight);
  }

  // An empty state counts as standing still. At half fade, a 0.04 step against it averages to
  // 0.02; if it were left out, dividing by the total weight would bring back the full 0.04.
  void accumulateRoot(const Playhead& p, float weight, MoveAccumulator& acc) {
    if (p.state < 0 || weight <= kNegligibleWeight) return;
    const CompiledState& s = states[size_t(p.state)];
    if (s.node < 0)
      acc.add({}, weight);
    else
      accumulateRootNode(s.node, p.previous, p.time, s.loopMode, weight, acc);
  }

  // ------------------------------------------------------------ state machine

  void advance(Playhead& p, double dt) {
    // Set even when there is no state or dt is 0, so that the previous step is not counted a
    // second time.
    p.previous = p.time;
    if (p.state < 0) return;
    const double len = std::max(motionLength(p.state), kMinLength);
    p.time += dt * states[size_t(p.state)].speed / len;
  }

  // Share of the incoming state: 0.05 s into a 0.2 s fade gives 0.25, and the outgoing state gets
  // the remaining 0.75.
  float fadeWeight() const {
    if (!inTransition) return 0.0f;
    return fadeDuration > 0.0 ? float(std::min(fadeElapsed / fadeDuration, 1.0)) : 1.0f;
  }

  // Tells whether the last step passed the exit time. On a loop with exit 0.75, the step 2.7 to
  // 2.8 gives floor(2.05) = 2 > 1.95, so it fires; 2.8 to 2.9 gives 2 > 2.05, so it does not. A
  // value of 1 or more counts total cycles and stays reached once passed.
  static bool exitReached(float exitTime, double previous, double now, bool loops) {
    // Ordered so that the test also works when the state plays backwards.
    const double lo = std::min(previous, now), hi = std::max(previous, now);
    // Below 1 on a loop: passing exitTime within any cycle.
    if (loops && exitTime < 1.0f) return std::floor(hi - exitTime) > lo - exitTime;
    return now >= exitTime;
  }

  bool holds(const CompiledCondition& c) const {
    const ParameterValue& v = parameters[size_t(c.parameter)];
    switch (c.type) {
      case ParameterType::Float:
        return c.mode == ConditionMode::Greater ? v.floatValue > c.threshold : v.floatValue < c.threshold;
      case ParameterType::Int: {
        // Equality uses the threshold rounded to the nearest integer, so a stored 1.9999 matches
        // 2. Greater and Less compare with the unrounded value: 3 is greater than 2.5.
        const int t = int(std::lround(c.threshold));
        switch (c.mode) {
          case ConditionMode::Equals:
            return v.intValue == t;
          case ConditionMode::NotEquals:
            return v.intValue != t;
          case ConditionMode::Greater:
            return float(v.intValue) > c.threshold;
          case ConditionMode::Less:
            return float(v.intValue) < c.threshold;
          default:
            return false;
        }
      }
      case ParameterType::Bool:
      case ParameterType::Trigger:
        return c.mode == ConditionMode::If ? v.boolValue : !v.boolValue;
    }
    return false;
  }

  // Tests without changing anything: triggers are reset only in fire(), so a transition that fails
  // on a later condition does not use up a trigger it has already seen.
  bool canFire(const CompiledTransition& t) const {
    // Applies to any-state transitions only; without it, one whose conditions stay true would
    // restart its own target again and again.
    if (t.from < 0 && !t.canTransitionToSelf && t.to == current.state) return false;
    if (t.hasExitTime && !exitReached(t.exitTime, current.previous, current.time, states[size_t(current.state)].loops))
      return false;
    for (int i = 0; i < t.conditionCount; ++i)
      if (!holds(conditions[size_t(t.conditionFirst + i)])) return false;
    return true;
  }

  // Resets only the triggers this transition names. Others that are set stay pending until a later
  // transition uses them or they are reset.
  void fire(const CompiledTransition& t) {
    for (int i = 0; i < t.conditionCount; ++i) {
      const CompiledCondition& c = conditions[size_t(t.conditionFirst + i)];
      if (c.type == ParameterType::Trigger) parameters[size_t(c.parameter)].boolValue = false;
    }
    startTransition(t.to, t.duration, t.offset);
  }

  // A duration of 0 or less is a cut: current is replaced at once. Otherwise next starts at offset
  // and both states play until update() finishes the fade. previous equals offset in both cases,
  // so the jump yields no root motion.
  void startTransition(int to, double duration, double offset) {
    if (duration <= 0.0) {
      current = {to, offset, offset};
      inTransition = false;
      return;
    }
    next = {to, offset, offset};
    inTransition = true;
    fadeElapsed = 0.0;
    fadeDuration = duration;
  }

  // At most one transition starts per call, the first that can fire. update() calls it only
  // outside a fade, so a running fade is not interrupted from here.
  void checkTransitions() {
    if (current.state < 0) return;
    // Any-state transitions come first, then the state's own, in definition order.
    for (int i : anyTransitions)
      if (canFire(transitions[size_t(i)])) return fire(transitions[size_t(i)]);
    for (int i : stateTransitions[size_t(current.state)])
      if (canFire(transitions[size_t(i)])) return fire(transitions[size_t(i)]);
  }

  // One step of the live machine, which is skipped while disabled or in playback. The root
  // callback runs after the state change, so code inside it already sees the new state.
  void update(float dtIn) {
    if (!enabled || playback) return;
    // A negative, NaN or infinite dt becomes 0: time stands still, but transitions are still
    // checked and the root callback still gets an identity move.
    const double dt = std::isfinite(dtIn) && dtIn > 0.0f ? double(dtIn) * speed : 0.0;
    MoveAccumulator root;
    if (current.state >= 0) {
      if (inTransition) {
        advance(current, dt);
        advance(next, dt);
        fadeElapsed += dt;
        const float f = fadeWeight();
        // Root motion is added before next replaces current, because the outgoing playhead's last
        // step would be lost otherwise.
        accumulateRoot(current, 1.0f - f, root);
        accumulateRoot(next, f, root);
        if (f >= 1.0f) {
          // next keeps its time and previous when it takes over, so the motion runs on without a
          // jump.
          current = next;
          next = {};
          inTransition = false;
        }
      } else {
        advance(current, dt);
        accumulateRoot(current, 1.0f, root);
        checkTransitions();
      }
    }
    poseValid = false;
    if (extractRoot && owner->onRootMotion) {
      const Move m = root.result();
      owner->onRootMotion(m.position, m.rotation);
    }
    // The recorder's clock runs on the caller's dt, not the scaled one.
    if (recorder.isRecording()) record(std::isfinite(dtIn) ? std::max(dtIn, 0.0f) : 0.0f);
  }

  // ------------------------------------------------------------ pose

  void computePose() {
    accumulator.clear();
    if (current.state >= 0) {
      const float f = fadeWeight();
      accumulateState(current, 1.0f - f);
      if (inTransition) accumulateState(next, f);
    }
    accumulator.resolve(skeleton->bones(), pose.bones);
    if (extractRoot && rootBone >= 0) {
      BoneTransform& r = pose.bones[size_t(rootBone)];
      const BoneTransform& b = bindLocal[size_t(rootBone)];
      // The horizontal position goes out as root motion, so the pose keeps the bind x and z. With
      // bind (0, 1.0, 0), a root at (2, 1.1, 5) becomes (0, 1.1, 0), keeping the bob.
      r.position.x = b.position.x;
      r.position.z = b.position.z;
      // Replaces only the heading with the bind yaw; lean and roll stay in the pose.
      r.rotation = glm::normalize(bindYaw * (glm::inverse(anim::yawOf(r.rotation)) * r.rotation));
    }
    applyIK();
    poseValid = true;
  }

  // Bends the arms toward goals set by the onIK callback. It runs when a pose is computed, not on
  // every evaluate(), since a cached pose already contains the result.
  void applyIK() {
    if (!owner->onIK || !chainsSet) return;
    // Goals do not carry over: the callback has to set a hand again for each computed pose, or its
    // weight is back to the reset value.
    goals.reset();
    owner->onIK(goals);
    if (goals.weight(IKHand::Left) <= 0.0f && goals.weight(IKHand::Right) <= 0.0f) return;
    skeleton->modelMatrices(pose, modelMatrices);
    // Builds model-space rotations down the hierarchy. A parent must have a lower index than its
    // child, or the child would read a rotation left from an earlier pose.
    for (size_t i = 0; i < pose.bones.size(); ++i) {
      const int p = skeleton->bone(int(i)).parent;
      const glm::quat& local = pose.bones[i].rotation;
      modelRotations[i] = p < 0 ? local : modelRotations[size_t(p)] * local;
    }
    for (int h = 0; h < 2; ++h) {
      const IKHand hand = IKHand(h);
      const auto& b = chainBones[size_t(h)];
      const float weight = goals.weight(hand);
      if (b[0] < 0 || weight <= 0.0f) continue;
      const glm::vec3 root(modelMatrices[size_t(b[0])][3]);
      const glm::vec3 mid(modelMatrices[size_t(b[1])][3]);
      const glm::vec3 end(modelMatrices[size_t(b[2])][3]);
      const glm::vec3 goal = goals.position(hand);
      // Bend toward the animated elbow; lean on the hint as the arm straightens
      // along the reach, where the elbow stops defining a plane.
      glm::vec3 pole = mid;
      const float upperLen = glm::length(mid - root);
      const glm::vec3 reach = goal - root;
      if (glm::length(reach) > 1e-6f && upperLen > 1e-6f) {
        const glm::vec3 axis = glm::normalize(reach);
        const glm::vec3 off = (mid - root) - axis * glm::dot(mid - root, axis);
        // Goes from 0 to 1 as the elbow nears the line to the goal. With an upper arm of 0.3 the
        // limit is 0.015; an elbow 0.006 off the line gives 1 - 0.4 = 0.6, which pushes the pole
        // 0.18 along the hint. At 0.015 or more the hint has no effect.
        const float straightness = 1.0f - std::min(glm::length(off) / (0.05f * upperLen), 1.0f);
        const glm::vec3 hint = glm::length(chains[size_t(h)].bendHint) > 0.0f
                                   ? glm::normalize(chains[size_t(h)].bendHint)
                                   : glm::vec3(0.0f);
        pole += hint * (upperLen * straightness);
      }
      // A hint from the callback comes last, so at full weight it overrides both the animated
      // elbow and the chain's bend hint.
      pole = glm::mix(pole, goals.hintPosition(hand), goals.hintWeight(hand));
      const TwoBoneIKResult r = twoBoneIK(root, mid, end, goal, pole, weight);
      const int parent = skeleton->bone(b[0]).parent;
      const glm::quat parentRot = parent < 0 ? glm::quat(1, 0, 0, 0) : modelRotations[size_t(parent)];
      // The solver's rotations act in model space, so they are applied on the left of the current
      // model rotation and then turned back into local ones.
      const glm::quat upper = r.upperRotation * modelRotations[size_t(b[0])];
      const glm::quat lower = r.lowerRotation * modelRotations[size_t(b[1])];
      pose.bones[size_t(b[0])].rotation = glm::normalize(glm::inverse(parentRot) * upper);
      // Relative to the upper bone's new rotation, not the old one, since the lower bone now hangs
      // from the bent arm. The hand keeps its local rotation and turns with it.
      pose.bones[size_t(b[1])].rotation = glm::normalize(glm::inverse(upper) * lower);
    }
  }

  // ------------------------------------------------------------ queries

  const std::string& stateName(const Playhead& p) const { return p.state < 0 ? kEmpty : states[size_t(p.state)].name; }

  // Seconds one cycle takes at the state's own speed: a 1 s motion at speed 2 or -2 gives 0.5. The
  // runtime's overall speed is not included.
  float stateLength(const Playhead& p) {
    if (p.state < 0) return 0.0f;
    const float s = std::abs(states[size_t(p.state)].speed);
    // A state at speed 0 never finishes a cycle, so its length is infinite and not a division by
    // zero.
    if (s == 0.0f) return std::numeric_limits<float>::infinity();
    return float(motionLength(p.state) / s);
  }

  // Stores the final pose after blending, root pinning and IK, so playback needs neither clips nor
  // callbacks. During recording this makes each update compute a pose.
  void record(float dt) {
    if (!poseValid) computePose();
    recorder.record(dt, stateName(current), float(current.time), stateLength(current), inTransition, parameters,
                    pose.bones);
  }

  const AnimationRecorder::Frame* playbackFrame() const { return playback ? recorder.frameAt(playbackTime) : nullptr; }

  // ------------------------------------------------------------ parameters

  int lookup(std::string_view name, std::initializer_list<ParameterType> types, const char* what) const {
    const int i = findParameter(name);
    // Once each: a script sets the same parameter every frame.
    auto once = [&](std::string line) {
      if (reported.insert(line).second) log::warning(line);
    };
    if (i < 0) {
      once("AnimatorRuntime: no parameter '" + std::string(name) + "'");
      return -1;
    }
    if (std::find(types.begin(), types.end(), parameterTypes[size_t(i)]) == types.end()) {
      once("AnimatorRuntime: parameter '" + std::string(name) + "' is not of type " + what);
      return -1;
    }
    return i;
  }

  // The index overloads reject a bad index or type silently; a warning is given only on the way
  // through lookup().
  bool checkIndex(int i, std::initializer_list<ParameterType> types) const {
    return i >= 0 && size_t(i) < parameters.size() &&
           std::find(types.begin(), types.end(), parameterTypes[size_t(i)]) != types.end();
  }

  // Getters show the recorded value in playback mode, falling back to the live one if the frame
  // has no such index. Setters always write the live value, so a value set during playback is not
  // read back until playback ends.
  const ParameterValue* value(int i) const {
    if (const AnimationRecorder::Frame* f = playbackFrame(); f && size_t(i) < f->parameters.size())
      return &f->parameters[size_t(i)];
    return &parameters[size_t(i)];
  }
};

// ---------------------------------------------------------------- public face

AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const Skeleton> skeleton) : _impl(std::make_unique<Impl>()) {
  _impl->owner = this;
  // A null skeleton is replaced by a default-constructed one, so the rest of the code can
  // dereference it without checks.
  _impl->skeleton = skeleton ? std::move(skeleton) : std::make_shared<Skeleton>();
  _impl->compile();
  _impl->enterDefault();
}

AnimatorRuntime::~AnimatorRuntime() = default;

const Skeleton& AnimatorRuntime::skeleton() const { return *_impl->skeleton; }

void AnimatorRuntime::setSkeleton(std::shared_ptr<const Skeleton> skeleton) {
  Impl& m = *_impl;
  m.skeleton = skeleton ? std::move(skeleton) : std::make_shared<Skeleton>();
  const Playhead current = m.current, next = m.next;
  const bool inTransition = m.inTransition;
  // With the same controller a matching count means the state indices still refer to the same
  // states, so playback goes on where it was, including a running fade. Otherwise it restarts at
  // the default state.
  const int stateCount = int(m.states.size());
  m.compile();
  if (int(m.states.size()) == stateCount) {
    m.current = current;
    m.next = next;
    m.inTransition = inTransition;
  } else {
    m.enterDefault();
  }
  // The chain names are kept but their bone indices belong to the old skeleton, so they are looked
  // up again.
  if (m.chainsSet) m.bindArms();
}

void AnimatorRuntime::setController(std::shared_ptr<const AnimatorController> controller) {
  Impl& m = *_impl;
  // Values to carry over, by name and type.
  std::vector<std::pair<std::string, std::pair<ParameterType, ParameterValue>>> old;
  // Must be gathered before compile(), which clears the names and types needed to match old values
  // to new parameters.
  if (m.controller)
    for (const auto& [name, index] : m.parameterIndex)
      old.push_back({name, {m.parameterTypes[size_t(index)], m.parameters[size_t(index)]}});
  m.controller = std::move(controller);
  m.compile();
  m.parameters.clear();
  if (m.controller && !m.states.empty()) {
    for (const AnimatorParameter& p : m.controller->parameters()) {
      ParameterValue v = p.defaultValue;
      // A value is kept only if both name and type match; a parameter that changed from float to
      // int starts at its default.
      for (const auto& [name, typed] : old)
        if (name == p.name && typed.first == p.type) v = typed.second;
      m.parameters.push_back(v);
    }
  }
  m.enterDefault();
}

const std::shared_ptr<const AnimatorController>& AnimatorRuntime::controller() const { return _impl->controller; }

void AnimatorRuntime::setEnabled(bool enabled) {
  Impl& m = *_impl;
  // Only a change from disabled to enabled restarts the machine. Pending triggers are dropped so
  // that one set earlier cannot fire at once; other parameters keep their values.
  if (enabled && !m.enabled) {
    for (size_t i = 0; i < m.parameters.size(); ++i)
      if (m.parameterTypes[i] == ParameterType::Trigger) m.parameters[i].boolValue = false;
    m.enterDefault();
  }
  m.enabled = enabled;
}

bool AnimatorRuntime::enabled() const { return _impl->enabled; }

// Negative speeds become 0 and non-finite ones 1, so this scale can stop time but not reverse it;
// reversing is left to a state's own speed.
void AnimatorRuntime::setSpeed(float speed) { _impl->speed = std::isfinite(speed) ? std::max(speed, 0.0f) : 1.0f; }
float AnimatorRuntime::speed() const { return _impl->speed; }

int AnimatorRuntime::parameterIndex(std::string_view name) const { return _impl->findParameter(name); }

void AnimatorRuntime::setFloat(std::string_view name, float v) {
  setFloat(_impl->lookup(name, {ParameterType::Float}, "float"), v);
}
void AnimatorRuntime::setInteger(std::string_view name, int v) {
  setInteger(_impl->lookup(name, {ParameterType::Int}, "int"), v);
}
void AnimatorRuntime::setBool(std::string_view name, bool v) {
  setBool(_impl->lookup(name, {ParameterType::Bool, ParameterType::Trigger}, "bool"), v);
}
void AnimatorRuntime::setTrigger(std::string_view name) {
  setTrigger(_impl->lookup(name, {ParameterType::Trigger}, "trigger"));
}
void AnimatorRuntime::resetTrigger(std::string_view name) {
  const int i = _impl->lookup(name, {ParameterType::Trigger}, "trigger");
  if (i >= 0) setBool(i, false);
}
float AnimatorRuntime::getFloat(std::string_view name) const {
  return getFloat(_impl->lookup(name, {ParameterType::Float}, "float"));
}
int AnimatorRuntime::getInteger(std::string_view name) const {
  return getInteger(_impl->lookup(name, {ParameterType::Int}, "int"));
}
bool AnimatorRuntime::getBool(std::string_view name) const {
  return getBool(_impl->lookup(name, {ParameterType::Bool, ParameterType::Trigger}, "bool"));
}

void AnimatorRuntime::setFloat(int i, float v) {
  if (!_impl->checkIndex(i, {ParameterType::Float})) return;
  _impl->parameters[size_t(i)].floatValue = v;
  _impl->poseValid = false;
}
void AnimatorRuntime::setInteger(int i, int v) {
  if (!_impl->checkIndex(i, {ParameterType::Int})) return;
  _impl->parameters[size_t(i)].intValue = v;
  _impl->poseValid = false;
}
void AnimatorRuntime::setBool(int i, bool v) {
  if (!_impl->checkIndex(i, {ParameterType::Bool, ParameterType::Trigger})) return;
  _impl->parameters[size_t(i)].boolValue = v;
  _impl->poseValid = false;
}
// Leaves the cached pose valid: a trigger takes effect only through a transition, and those are
// checked in update().
void AnimatorRuntime::setTrigger(int i) {
  if (!_impl->checkIndex(i, {ParameterType::Trigger})) return;
  _impl->parameters[size_t(i)].boolValue = true;
}
float AnimatorRuntime::getFloat(int i) const {
  return _impl->checkIndex(i, {ParameterType::Float}) ? _impl->value(i)->floatValue : 0.0f;
}
int AnimatorRuntime::getInteger(int i) const {
  return _impl->checkIndex(i, {ParameterType::Int}) ? _impl->value(i)->intValue : 0;
}
bool AnimatorRuntime::getBool(int i) const {
  return _impl->checkIndex(i, {ParameterType::Bool, ParameterType::Trigger}) && _impl->value(i)->boolValue;
}

void AnimatorRuntime::update(float dt) { _impl->update(dt); }

bool AnimatorRuntime::play(std::string_view state, float normalizedTime) {
  Impl& m = *_impl;
  const int s = m.controller && !m.states.empty() ? m.controller->findState(state) : -1;
  if (s < 0) {
    log::warning("AnimatorRuntime: play: no state '" + std::string(state) + "'");
    return false;
  }
  // A non-finite time starts the state from its beginning. The value is stored as both time and
  // previous, so the jump moves no root and passes no exit time.
  const double t = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
  m.current = {s, t, t};
  m.next = {};
  m.inTransition = false;
  m.poseValid = false;
  return true;
}

bool AnimatorRuntime::crossFade(std::string_view state, float duration, float offset) {
  Impl& m = *_impl;
  const int s = m.controller && !m.states.empty() ? m.controller->findState(state) : -1;
  if (s < 0) {
    log::warning("AnimatorRuntime: crossFade: no state '" + std::string(state) + "'");
    return false;
  }
  // Only two states can blend at once, so a fade under way is cut short: its target becomes the
  // source of the new fade and the older state drops out at once.
  if (m.inTransition) {
    m.current = m.next;
    m.inTransition = false;
  }
  m.startTransition(s, std::isfinite(duration) ? duration : 0.0, std::isfinite(offset) ? offset : 0.0);
  m.poseValid = false;
  return true;
}

const std::string& AnimatorRuntime::currentStateName() const {
  if (const auto* f = _impl->playbackFrame()) return f->state;
  return _impl->stateName(_impl->current);
}

float AnimatorRuntime::currentStateLength() const {
  if (const auto* f = _impl->playbackFrame()) return f->stateLength;
  return _impl->stateLength(_impl->current);
}

float AnimatorRuntime::currentNormalizedTime() const {
  if (_impl->playback && _impl->recorder.frameCount() > 0) return _impl->recorder.normalizedTimeAt(_impl->playbackTime);
  return float(_impl->current.time);
}

bool AnimatorRuntime::isInTransition() const {
  if (const auto* f = _impl->playbackFrame()) return f->inTransition;
  return _impl->inTransition;
}

const std::string& AnimatorRuntime::nextStateName() const {
  // Recorded frames are not asked for a next state, so playback reports none, just as
  // transitionProgress() reports 0.
  if (_impl->playback || !_impl->inTransition) return kEmpty;
  return _impl->stateName(_impl->next);
}

float AnimatorRuntime::transitionProgress() const { return _impl->playback ? 0.0f : _impl->fadeWeight(); }

// Writes the pose into a buffer the caller owns. Repeated calls without a change in between only
// copy the cached result.
void AnimatorRuntime::evaluate(Pose& out) {
  Impl& m = *_impl;
  // A buffer made for another skeleton, or with the wrong bone count, is set up again first, since
  // the copy below assumes one entry per bone.
  if (out.skeleton != m.skeleton.get() || out.bones.size() != size_t(m.skeleton->boneCount())) out.setBind(*m.skeleton);
  if (m.playback && m.recorder.frameCount() > 0) {
    m.recorder.samplePose(m.playbackTime, out.bones);
    return;
  }
  if (!m.poseValid) m.computePose();
  std::copy(m.pose.bones.begin(), m.pose.bones.end(), out.bones.begin());
}

void AnimatorRuntime::setRootMotionExtraction(bool extract) {
  _impl->extractRoot = extract;
  _impl->poseValid = false;
}

bool AnimatorRuntime::rootMotionExtraction() const { return _impl->extractRoot; }

bool AnimatorRuntime::setRootBone(std::string_view bone) {
  Impl& m = *_impl;
  // Checked before anything is changed, so a wrong name leaves the earlier root bone in use.
  if (m.skeleton->findBone(bone) < 0) {
    log::error("AnimatorRuntime: no root bone '" + std::string(bone) + "'");
    return false;
  }
  m.rootBoneName = std::string(bone);
  m.bindRoot();
  m.poseValid = false;
  return true;
}

bool AnimatorRuntime::setArmChains(const ArmChain& left, const ArmChain& right) {
  Impl& m = *_impl;
  m.chains = {left, right};
  // Set even if binding fails, so setSkeleton() tries the names again on the next skeleton.
  m.chainsSet = true;
  m.poseValid = false;
  return m.bindArms();
}

void AnimatorRuntime::startRecording(int maxFrames) {
  Impl& m = *_impl;
  // Playback has to end first, because update() returns early in that mode and would record
  // nothing.
  m.playback = false;
  m.recorder.start(maxFrames);
  // Captures the present pose at once with no time step, so the recording starts from here and not
  // from the next update.
  m.record(0.0f);
}

void AnimatorRuntime::stopRecording() { _impl->recorder.stop(); }
bool AnimatorRuntime::isRecording() const { return _impl->recorder.isRecording(); }
float AnimatorRuntime::recorderStartTime() const { return _impl->recorder.startTime(); }
float AnimatorRuntime::recorderStopTime() const { return _impl->recorder.stopTime(); }

bool AnimatorRuntime::setPlaybackMode(bool playback) {
  Impl& m = *_impl;
  if (!playback) {
    m.playback = false;
    // Makes the next evaluate() build the live pose anew. The state machine resumes where it stood
    // when playback began.
    m.poseValid = false;
    return true;
  }
  // Recording stops before the frame count is tested, so a call that fails for lack of frames has
  // still ended it.
  m.recorder.stop();
  if (m.recorder.frameCount() == 0) {
    log::warning("AnimatorRuntime: nothing recorded to play back");
    return false;
  }
  m.playback = true;
  m.playbackTime = m.recorder.startTime();
  return true;
}

bool AnimatorRuntime::playbackMode() const { return _impl->playback; }

void AnimatorRuntime::setPlaybackTime(float seconds) {
  Impl& m = *_impl;
  if (m.recorder.frameCount() == 0) return;
  // A non-finite time goes to the start; others are clamped to the recorded range, so 12 with a
  // range of 3 to 8 gives 8.
  const float t = std::isfinite(seconds) ? seconds : m.recorder.startTime();
  m.playbackTime = std::clamp(t, m.recorder.startTime(), m.recorder.stopTime());
}

float AnimatorRuntime::playbackTime() const { return _impl->playbackTime; }
const AnimationRecorder& AnimatorRuntime::recorder() const { return _impl->recorder; }

}  // namespace tc
