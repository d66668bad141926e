#include <algorithm>

#include "platform/anim/Anim.h"

namespace tc {

void AnimationRecorder::start(int maxFrames) {
  clear();
  _max = maxFrames > 0 ? size_t(maxFrames) : 0;
  _recording = true;
}

void AnimationRecorder::clear() {
  _frames.clear();
  _head = 0;
  _count = 0;
  _clock = 0.0f;
}

void AnimationRecorder::record(float dt, std::string_view state, float normalizedTime, float stateLength,
                               bool inTransition, std::span<const ParameterValue> parameters,
                               std::span<const BoneTransform> pose) {
  if (!_recording) return;
  _clock += std::max(dt, 0.0f);
  Frame* f;
  if (_max > 0 && _count == _max) {
    f = &_frames[_head];  // overwrite the oldest
    _head = (_head + 1) % _max;
  } else {
    _frames.emplace_back();
    f = &_frames.back();
    ++_count;
  }
  f->time = _clock;
  f->state.assign(state);
  f->normalizedTime = normalizedTime;
  f->stateLength = stateLength;
  f->inTransition = inTransition;
  f->parameters.assign(parameters.begin(), parameters.end());
  f->pose.assign(pose.begin(), pose.end());
}

const AnimationRecorder::Frame& AnimationRecorder::frame(int index) const {
  const size_t n = _frames.size();
  return _frames[(_head + size_t(index)) % n];
}

float AnimationRecorder::startTime() const { return _count ? frame(0).time : -1.0f; }
float AnimationRecorder::stopTime() const { return _count ? frame(int(_count) - 1).time : -1.0f; }

// Seconds: a frame counts as reached this close to its time, so times summed
// by the caller in another order still land on it.
constexpr float kSameTime = 1e-5f;

int AnimationRecorder::indexAt(float time) const {
  if (_count == 0) return -1;
  // Frames are in time order: the last one at or before `time`.
  int lo = 0, hi = int(_count) - 1;
  if (!(time > frame(0).time)) return 0;
  while (lo < hi) {
    const int m = (lo + hi + 1) / 2;
    if (frame(m).time <= time + kSameTime)
      lo = m;
    else
      hi = m - 1;
  }
  return lo;
}

const AnimationRecorder::Frame* AnimationRecorder::frameAt(float time) const {
  const int i = indexAt(time);
  return i < 0 ? nullptr : &frame(i);
}

void AnimationRecorder::samplePose(float time, std::vector<BoneTransform>& out) const {
  const int i = indexAt(time);
  if (i < 0) return;
  const Frame& a = frame(i);
  out.resize(a.pose.size());
  if (i + 1 >= int(_count) || frame(i + 1).pose.size() != a.pose.size()) {
    std::copy(a.pose.begin(), a.pose.end(), out.begin());
    return;
  }
  const Frame& b = frame(i + 1);
  const float span = b.time - a.time;
  const float s = span > 0.0f ? std::clamp((time - a.time) / span, 0.0f, 1.0f) : 0.0f;
  // On a frame's time the pose is that frame's to the bit (slerp rounds even at
  // 0): a replay that steps its clock as the recording did meets the same poses.
  if (s <= 0.0f || s >= 1.0f) {
    const Frame& f = s <= 0.0f ? a : b;
    std::copy(f.pose.begin(), f.pose.end(), out.begin());
    return;
  }
  for (size_t k = 0; k < out.size(); ++k) {
    out[k].position = glm::mix(a.pose[k].position, b.pose[k].position, s);
    out[k].rotation = glm::normalize(glm::slerp(a.pose[k].rotation, b.pose[k].rotation, s));
    out[k].scale = glm::mix(a.pose[k].scale, b.pose[k].scale, s);
  }
}

float AnimationRecorder::normalizedTimeAt(float time) const {
  const int i = indexAt(time);
  if (i < 0) return 0.0f;
  const Frame& a = frame(i);
  if (i + 1 >= int(_count)) return a.normalizedTime;
  const Frame& b = frame(i + 1);
  const float span = b.time - a.time;
  if (b.state != a.state || span <= 0.0f) return a.normalizedTime;
  const float s = std::clamp((time - a.time) / span, 0.0f, 1.0f);
  return a.normalizedTime + (b.normalizedTime - a.normalizedTime) * s;
}

}  // namespace tc
