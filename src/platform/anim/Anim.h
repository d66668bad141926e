#pragma once
// The animation runtime: curves, skeletons, clips, blend trees, a state-machine
// definition (AnimatorController) and its per-character player (AnimatorRuntime).
// Pure data and evaluation: it knows nothing of scene objects. An engine
// component feeds it dt, reads back a Pose and applies it to its bones.
//
// Units: seconds, metres; angles are degrees only where a name says so.
// Spaces: a bone's local TRS is relative to its parent; "model space" is the
// space of the skeleton's root bones (the character object's local space).
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tc {

// The outcome of parsing a JSON text or file: a value, or a readable error
// ("clip.json: tracks.Spine.rot[1]: expected [time, [x, y, z]]"). Loaders
// also log the error line; they never throw.
template <class T>
struct LoadResult {
  std::optional<T> value;
  std::string error;  // empty on success
  explicit operator bool() const { return value.has_value(); }
};

// Euler angles in degrees, applied z first, then x, then y (q = qy * qx * qz).
// A positive yaw turns +z toward +x.
glm::quat quatFromEulerDegrees(const glm::vec3& degrees);

// ---------------------------------------------------------------- curves

struct Keyframe {
  float time = 0.0f;  // seconds
  float value = 0.0f;
  float inTangent = 0.0f;   // slope (value per second) arriving at the key
  float outTangent = 0.0f;  // slope leaving the key
};

// A scalar function of time: cubic Hermite between keys, held flat outside.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);  // sorted by time here

  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  static AnimationCurve constant(float t0, float t1, float value);
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);  // zero tangents
  // [[t, v, in, out], ...] or [[t, v], ...]; keys without tangents get automatic ones.
  static LoadResult<AnimationCurve> fromJson(std::string_view text);

  float evaluate(float t) const;     // first/last key's value outside the keys; 0 when empty
  void addKey(const Keyframe& key);  // keeps the keys sorted
  // Catmull-Rom slopes for inner keys, flat at both ends.
  void setAutoTangents();
  void setAutoTangents(size_t keyIndex);

  const std::vector<Keyframe>& keys() const { return _keys; }
  bool empty() const { return _keys.empty(); }
  float startTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }
  float endTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

 private:
  std::vector<Keyframe> _keys;
};

// ---------------------------------------------------------------- skeleton

struct BoneTransform {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  glm::mat4 matrix() const;  // T * R * S
};

struct Bone {
  std::string name;
  int parent = -1;     // index of an earlier bone, -1 for a root
  BoneTransform bind;  // local bind pose
};

class Skeleton;

// Local TRS per bone, indexed like the skeleton's bones.
struct Pose {
  Pose() = default;
  explicit Pose(const Skeleton& skeleton);  // the bind pose
  void setBind(const Skeleton& skeleton);   // resizes and resets to the bind pose

  const Skeleton* skeleton = nullptr;  // not owned; must outlive the pose
  std::vector<BoneTransform> bones;
};

class Skeleton {
 public:
  // Parents come before children, so one pass in index order is a valid
  // traversal. Returns the new index, or -1 (name taken, bad parent).
  int addBone(std::string name, int parent, const BoneTransform& bind = {});
  int addBone(std::string name, std::string_view parentName, const BoneTransform& bind = {});

  int findBone(std::string_view name) const;  // -1 when absent
  int boneCount() const { return int(_bones.size()); }
  const Bone& bone(int index) const { return _bones[size_t(index)]; }
  const std::vector<Bone>& bones() const { return _bones; }
  Pose bindPose() const { return Pose(*this); }

  // Forward kinematics: each bone's matrix in model space.
  void modelMatrices(const Pose& pose, std::vector<glm::mat4>& out) const;
  std::vector<glm::mat4> modelMatrices(const Pose& pose) const;

 private:
  std::vector<Bone> _bones;
};

// ---------------------------------------------------------------- clips

struct VectorKey {
  float time = 0.0f;  // seconds
  glm::vec3 value{0.0f};
};

struct RotationKey {
  float time = 0.0f;  // seconds
  glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

// A bone's animated local position (three curves) and rotation. Rotations
// are slerped between neighbouring keys along the shorter arc: a key may not
// turn more than 180 degrees from the previous one.
struct BoneTrack {
  std::string bone;
  std::array<AnimationCurve, 3> position;  // x, y, z; all empty: no position track
  std::vector<RotationKey> rotation;       // empty: no rotation track

  bool hasPosition() const { return !position[0].empty() || !position[1].empty() || !position[2].empty(); }
  bool hasRotation() const { return !rotation.empty(); }
  // Writes the animated channels at `seconds` into `local`, leaves the others.
  void sample(float seconds, BoneTransform& local) const;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = {}, float length = 1.0f, bool loop = false);
  // The JSON format is described in ClipLoader.cpp. `source` names the text in errors.
  static LoadResult<AnimationClip> fromJson(std::string_view text, std::string_view source = "<json>");
  static LoadResult<AnimationClip> loadFile(const std::string& path);

  const std::string& name() const { return _name; }
  float length() const { return _length; }  // seconds
  void setLength(float seconds) { _length = seconds; }
  bool isLooping() const { return _loop; }
  void setLooping(bool loop) { _loop = loop; }

  BoneTrack& track(std::string_view bone);  // created on first use
  const BoneTrack* findTrack(std::string_view bone) const;
  const std::vector<BoneTrack>& tracks() const { return _tracks; }
  // Position keys get automatic (Catmull-Rom) tangents per axis.
  void setPositionKeys(std::string_view bone, std::span<const VectorKey> keys);
  void setRotationKeys(std::string_view bone, std::span<const RotationKey> keys);
  void setEulerKeys(std::string_view bone, std::span<const VectorKey> degrees);

  // Clip time for a time in seconds: wrapped when looping, else clamped to [0, length].
  float localTime(float seconds) const;
  // Resets `pose` to its skeleton's bind pose, then applies the tracks whose
  // bone exists. Looks bones up by name: the runtime binds once instead.
  void sample(float seconds, Pose& pose) const;

 private:
  std::string _name;
  float _length;
  bool _loop;
  std::vector<BoneTrack> _tracks;
};

// ---------------------------------------------------------------- motions

enum class MotionType {
  Clip,
  Blend1D,        // children on a line by threshold
  Directional2D,  // one child per direction around the origin, optionally one at it
  Freeform2D,     // children anywhere in the plane (gradient-band weights)
};

class Motion;
using MotionPtr = std::shared_ptr<const Motion>;

struct ChildMotion {
  MotionPtr motion;
  float threshold = 0.0f;    // 1-D trees
  glm::vec2 position{0.0f};  // 2-D trees
};

// A clip or a blend tree of motions. Children of a tree play in sync on a
// shared normalised time; the tree's length is the weighted mean of theirs.
class Motion {
 public:
  static MotionPtr fromClip(std::shared_ptr<const AnimationClip> clip);
  static MotionPtr blend1D(std::string parameter, std::vector<ChildMotion> children);
  static MotionPtr blend2D(MotionType type, std::string parameterX, std::string parameterY,
                           std::vector<ChildMotion> children);

  MotionType type() const { return _type; }
  const AnimationClip* clip() const { return _clip.get(); }
  const std::shared_ptr<const AnimationClip>& sharedClip() const { return _clip; }
  const std::string& parameterX() const { return _parameterX; }
  const std::string& parameterY() const { return _parameterY; }
  const std::vector<ChildMotion>& children() const { return _children; }

  bool isLooping() const;  // a clip's flag; a tree loops when any child does
  // Weights of the direct children for parameter values (x alone for 1-D).
  // `out` has one slot per child; the weights sum to 1 (none for a clip).
  void childWeights(float x, float y, std::span<float> out) const;
  using ParameterSource = std::function<float(std::string_view name)>;
  float length(const ParameterSource& parameters) const;  // seconds

 private:
  Motion() = default;
  MotionType _type = MotionType::Clip;
  std::shared_ptr<const AnimationClip> _clip;
  std::string _parameterX, _parameterY;
  std::vector<ChildMotion> _children;
};

// Blend weights, written into `weights` (one per child, summing to 1); no
// allocation. A value exactly at a child gives that child weight 1.
// 1-D: linear between the two neighbouring thresholds, clamped at the ends.
void blendWeights1D(std::span<const float> thresholds, float value, std::span<float> weights);
// 2-D directional: the two children whose directions enclose the input, and
// the child at the origin (if any) for inputs inside their triangle.
void blendWeightsDirectional2D(std::span<const glm::vec2> positions, glm::vec2 value, std::span<float> weights);
// 2-D freeform: gradient bands in cartesian space.
void blendWeightsFreeform2D(std::span<const glm::vec2> positions, glm::vec2 value, std::span<float> weights);

// ---------------------------------------------------------------- state machine

enum class ParameterType { Float, Int, Bool, Trigger };

struct ParameterValue {
  float floatValue = 0.0f;
  int intValue = 0;
  bool boolValue = false;  // bools and triggers
};

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  ParameterValue defaultValue;
};

// Float: Greater, Less. Int: Equals, NotEquals, Greater, Less. Bool: If,
// IfNot. Trigger: If (set; consumed when the transition fires).
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;  // compared as an int for int parameters
};

struct AnimatorState {
  std::string name;
  MotionPtr motion;          // null: an empty state holding the bind pose for 1 s
  float speed = 1.0f;        // playback rate; negative plays backward
  std::optional<bool> loop;  // overrides the clips' own flags
};

// `from` names a state, or kAnyState to leave whichever state is current.
inline constexpr const char* kAnyState = "*";

struct AnimatorTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // Normalised time of the source at which the transition may fire. Below 1
  // on a looping state it may fire in every loop; else once that time is reached.
  std::optional<float> exitTime;
  float duration = 0.25f;           // cross-fade, seconds
  float offset = 0.0f;              // normalised start time in the target
  bool canTransitionToSelf = true;  // for any-state transitions
};

using ClipResolver = std::function<std::shared_ptr<const AnimationClip>(std::string_view reference)>;

// A state-machine definition with one layer, shareable between characters.
// A runtime reads it when it is set; set it again after editing it.
class AnimatorController {
 public:
  // Each returns the new index, or -1 when the name is already taken.
  int addParameter(AnimatorParameter parameter);
  int addFloat(std::string name, float defaultValue = 0.0f);
  int addInt(std::string name, int defaultValue = 0);
  int addBool(std::string name, bool defaultValue = false);
  int addTrigger(std::string name);
  int addState(AnimatorState state);
  void addTransition(AnimatorTransition transition);
  void setDefaultState(std::string name) { _defaultState = std::move(name); }

  const std::vector<AnimatorParameter>& parameters() const { return _parameters; }
  const std::vector<AnimatorState>& states() const { return _states; }
  const std::vector<AnimatorTransition>& transitions() const { return _transitions; }
  const std::string& defaultStateName() const { return _defaultState; }  // empty: the first state
  int findParameter(std::string_view name) const;
  int findState(std::string_view name) const;
  int defaultStateIndex() const;  // -1 without states

  // Empty when usable, else the first problem found (unknown names, a
  // condition that does not fit its parameter's type, ...).
  std::string validate() const;

  // The JSON format is described in ControllerLoader.cpp. Clip references
  // (strings) go through `resolver`; loadFile resolves them as paths relative
  // to the controller's file.
  static LoadResult<AnimatorController> fromJson(std::string_view text, const ClipResolver& resolver = {},
                                                 std::string_view source = "<json>");
  static LoadResult<AnimatorController> loadFile(const std::string& path);

 private:
  std::vector<AnimatorParameter> _parameters;
  std::vector<AnimatorState> _states;
  std::vector<AnimatorTransition> _transitions;
  std::string _defaultState;
};

// ---------------------------------------------------------------- IK

// Two-bone IK on model- or world-space joint positions. The results are
// rotations in that same space, to pre-multiply onto the bones' current ones:
// newUpper = upperRotation * upper, newLower = lowerRotation * lower (the
// lower one includes the upper's turn). `pole` is a point the middle joint
// bends toward. weight 0 keeps the pose; 1 puts the end on `goal`, or, out of
// reach, stretches the chain straight toward it.
struct TwoBoneIKResult {
  glm::quat upperRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat lowerRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 mid{0.0f};  // new joint positions
  glm::vec3 end{0.0f};
};
TwoBoneIKResult twoBoneIK(const glm::vec3& root, const glm::vec3& mid, const glm::vec3& end, const glm::vec3& goal,
                          const glm::vec3& pole, float weight = 1.0f);

enum class IKHand { Left = 0, Right = 1 };

// What an onIK callback asks for this evaluation, in model space. Starts each
// evaluation at weight 0 (no IK). Weights are clamped to [0, 1] (NaN: 0).
class IKGoals {
 public:
  void setPosition(IKHand hand, const glm::vec3& position);
  void setWeight(IKHand hand, float weight);
  // Where the elbow should point; blended with the animated elbow by weight.
  void setHintPosition(IKHand hand, const glm::vec3& position);
  void setHintWeight(IKHand hand, float weight);

  glm::vec3 position(IKHand hand) const { return _goals[int(hand)].position; }
  float weight(IKHand hand) const { return _goals[int(hand)].weight; }
  glm::vec3 hintPosition(IKHand hand) const { return _goals[int(hand)].hint; }
  float hintWeight(IKHand hand) const { return _goals[int(hand)].hintWeight; }
  void reset() { *this = IKGoals(); }

 private:
  struct Goal {
    glm::vec3 position{0.0f};
    float weight = 0.0f;
    glm::vec3 hint{0.0f};
    float hintWeight = 0.0f;
  };
  std::array<Goal, 2> _goals;
};

struct ArmChain {
  std::string upper, lower, hand;  // each the parent of the next
  // Model-space direction the elbow leans toward when the animated arm is
  // straight (and so gives no bend plane of its own).
  glm::vec3 bendHint{0.0f, 0.0f, -1.0f};
};

// ---------------------------------------------------------------- recorder

// Frames of a runtime's state on its own clock, which starts at 0 when
// recording starts and advances by the dt of each recorded update.
class AnimationRecorder {
 public:
  struct Frame {
    float time = 0.0f;  // seconds on the recorder's clock
    std::string state;
    float normalizedTime = 0.0f;
    float stateLength = 0.0f;
    bool inTransition = false;
    std::vector<ParameterValue> parameters;
    std::vector<BoneTransform> pose;
  };

  // maxFrames > 0 keeps only the newest frames (start time moves on).
  void start(int maxFrames = 0);
  void stop() { _recording = false; }
  bool isRecording() const { return _recording; }
  void clear();
  // Advances the clock by dt (seconds) and stores a frame at the new time.
  // Allocates while the buffer grows; a capped buffer reuses its frames.
  void record(float dt, std::string_view state, float normalizedTime, float stateLength, bool inTransition,
              std::span<const ParameterValue> parameters, std::span<const BoneTransform> pose);

  float startTime() const;  // oldest frame, -1 when nothing is recorded
  float stopTime() const;   // newest frame, -1 when nothing is recorded
  int frameCount() const { return int(_count); }
  const Frame& frame(int index) const;  // 0 = oldest
  // The last frame at or before `time` (clamped to the recorded range).
  const Frame* frameAt(float time) const;
  // The pose at `time`, interpolated between the two nearest frames.
  void samplePose(float time, std::vector<BoneTransform>& out) const;
  // Normalised time at `time`, interpolated within one state.
  float normalizedTimeAt(float time) const;

 private:
  int indexAt(float time) const;
  std::vector<Frame> _frames;  // ring buffer when capped
  size_t _head = 0;            // oldest frame
  size_t _count = 0;
  size_t _max = 0;
  float _clock = 0.0f;
  bool _recording = false;
};

// ---------------------------------------------------------------- runtime

// Plays an AnimatorController on one skeleton. Per update it allocates
// nothing (except while recording): pose buffers are sized when the
// controller or skeleton is set, parameter names are hashed once.
class AnimatorRuntime {
 public:
  explicit AnimatorRuntime(std::shared_ptr<const Skeleton> skeleton);
  ~AnimatorRuntime();
  AnimatorRuntime(const AnimatorRuntime&) = delete;
  AnimatorRuntime& operator=(const AnimatorRuntime&) = delete;

  const Skeleton& skeleton() const;
  void setSkeleton(std::shared_ptr<const Skeleton> skeleton);  // rebinds, keeps the state
  // Swaps the definition: parameters whose name and type exist in the new one
  // keep their values, the rest take its defaults; play restarts in its
  // default state. Null stops playback (the pose is the bind pose).
  void setController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const;

  // Disabled, update does nothing. Enabling again restarts in the default
  // state (triggers cleared; other parameters kept).
  void setEnabled(bool enabled);
  bool enabled() const;
  void setSpeed(float speed);  // scales every dt; negative reads as 0
  float speed() const;

  // Parameters by name (a warning is logged for unknown names or a type
  // mismatch) or by index (fast path; see parameterIndex).
  int parameterIndex(std::string_view name) const;  // -1 when absent
  void setFloat(std::string_view name, float value);
  void setInteger(std::string_view name, int value);
  void setBool(std::string_view name, bool value);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  float getFloat(std::string_view name) const;
  int getInteger(std::string_view name) const;
  bool getBool(std::string_view name) const;  // also a trigger's pending state
  void setFloat(int index, float value);
  void setInteger(int index, int value);
  void setBool(int index, bool value);
  void setTrigger(int index);
  float getFloat(int index) const;
  int getInteger(int index) const;
  bool getBool(int index) const;

  // Advances the current state (and a cross-fade) by dt seconds, checks the
  // transitions, then reports root motion. Transitions are not checked while
  // a cross-fade runs.
  void update(float dt);
  // Jumps to a state at once; cancels a cross-fade. False (and a warning)
  // for an unknown state.
  bool play(std::string_view state, float normalizedTime = 0.0f);
  // Starts a cross-fade from the current state; a running fade snaps to its target first.
  bool crossFade(std::string_view state, float durationSeconds, float normalizedOffset = 0.0f);

  // The current state is the source while a cross-fade runs.
  const std::string& currentStateName() const;  // empty without a controller
  float currentStateLength() const;             // seconds: motion length / |speed|
  // Grows past 1 on a non-looping state; on a looping one the integer part
  // counts the loops.
  float currentNormalizedTime() const;
  bool isInTransition() const;
  const std::string& nextStateName() const;  // empty unless in transition
  float transitionProgress() const;          // 0..1, 0 unless in transition

  // Writes the pose for the current time (resized to the skeleton). Computed
  // once per change of time, state or parameters; onIK runs then.
  void evaluate(Pose& out);

  // Root motion. With extraction on (the default) the root bone's horizontal
  // position stays at its bind x/z and its yaw at its bind yaw; each update
  // reports the animated move instead: deltaPosition in the character's
  // space at the start of the update (y = 0: vertical motion stays in the
  // pose), deltaRotation a turn about y. Called at the end of every update.
  std::function<void(glm::vec3 deltaPosition, glm::quat deltaRotation)> onRootMotion;
  void setRootMotionExtraction(bool extract);
  bool rootMotionExtraction() const;
  bool setRootBone(std::string_view bone);  // default: bone 0

  // IK. After the pose is evaluated onIK fills the goals (model space); the
  // configured arms are then moved by two-bone IK. Do not call evaluate from it.
  std::function<void(IKGoals& goals)> onIK;
  // False (and an error) when a bone is missing or not the parent of the next.
  bool setArmChains(const ArmChain& left, const ArmChain& right);

  // Recording. A frame is stored at start and after each update; the clock
  // advances by the dt of recorded updates.
  void startRecording(int maxFrames = 0);
  void stopRecording();
  bool isRecording() const;
  float recorderStartTime() const;  // seconds, -1 when nothing is recorded
  float recorderStopTime() const;
  // In playback update does nothing, evaluate returns the recorded pose at
  // the playback time and the queries and getters report the recorded state.
  // Turning it on stops recording; false without recorded frames.
  bool setPlaybackMode(bool playback);
  bool playbackMode() const;
  void setPlaybackTime(float seconds);  // clamped to the recorded range
  float playbackTime() const;
  const AnimationRecorder& recorder() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace tc
