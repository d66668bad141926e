// Curves and clips from JSON.
//
// A curve is an array of keys, each [time, value] or [time, value, inTangent,
// outTangent] (seconds, value units, value per second). Times must increase.
// Keys without tangents get Catmull-Rom slopes, flat at the first and last key:
//   [[0, 0], [0.5, 1, 0, 0], [1, 0]]
//
// A clip is an object; every key is optional and unknown keys are errors:
//   {
//     "name": "idle",
//     "length": 1.0,        seconds; default: the last key's time
//     "loop": true,         default false
//     "tracks": {           by bone name
//       "Spine": {"rot": [[0, [0, 0, 0]], [0.5, [5, 0, 0]]]},
//       "Hips":  {"pos": [[0, [0, 1, 0]], [1, [0, 1, 1.2]]]}
//     }
//   }
// "pos" keys are [time, [x, y, z]] in metres, local to the parent bone, with
// Catmull-Rom tangents per axis. "rot" keys are [time, [x, y, z]] Euler
// degrees (z, then x, then y), stored as quaternions and slerped between
// keys along the shorter arc, so neighbouring keys must differ by less than
// 180 degrees.
#include "platform/anim/JsonUtil.h"

namespace tc {
namespace anim {
namespace {

// [[t, [x, y, z]], ...] with increasing times.
std::vector<VectorKey> readVectorKeys(const Json& j, const std::string& path) {
  expectArray(j, path);
  std::vector<VectorKey> keys;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = item(path, i);
    const Json& k = j[i];
    if (!k.is_array() || k.size() != 2) fail(at, "expected [time, [x, y, z]]");
    VectorKey key{number(k[0], item(at, 0)), vec3(k[1], item(at, 1))};
    if (!keys.empty() && !(key.time > keys.back().time)) fail(item(at, 0), "key times must increase");
    keys.push_back(key);
  }
  return keys;
}

}  // namespace

AnimationClip readClip(const Json& j, const std::string& path) {
  expectObject(j, path);
  checkKeys(j, path, {"name", "length", "loop", "tracks"});
  AnimationClip clip;
  if (const Json* v = find(j, "name")) clip = AnimationClip(string(*v, child(path, "name")));
  if (const Json* v = find(j, "loop")) clip.setLooping(boolean(*v, child(path, "loop")));
  float lastKey = 0.0f;
  if (const Json* tracks = find(j, "tracks")) {
    const std::string tpath = child(path, "tracks");
    expectObject(*tracks, tpath);
    for (auto it = tracks->begin(); it != tracks->end(); ++it) {
      const std::string bpath = child(tpath, it.key());
      expectObject(*it, bpath);
      checkKeys(*it, bpath, {"pos", "rot"});
      if (const Json* pos = find(*it, "pos")) {
        const auto keys = readVectorKeys(*pos, child(bpath, "pos"));
        if (!keys.empty()) lastKey = std::max(lastKey, keys.back().time);
        clip.setPositionKeys(it.key(), keys);
      }
      if (const Json* rot = find(*it, "rot")) {
        const auto keys = readVectorKeys(*rot, child(bpath, "rot"));
        if (!keys.empty()) lastKey = std::max(lastKey, keys.back().time);
        clip.setEulerKeys(it.key(), keys);
      }
    }
  }
  clip.setLength(lastKey);
  if (const Json* v = find(j, "length")) {
    const float length = number(*v, child(path, "length"));
    if (length < 0.0f) fail(child(path, "length"), "must be >= 0 seconds");
    clip.setLength(length);
  }
  return clip;
}

}  // namespace anim

LoadResult<AnimationCurve> AnimationCurve::fromJson(std::string_view text) {
  using namespace anim;
  return guarded<AnimationCurve>("curve", [&] {
    const Json j = parseText(text);
    expectArray(j, "");
    std::vector<Keyframe> keys;
    std::vector<size_t> automatic;
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string at = item("", i);
      const Json& k = j[i];
      if (!k.is_array() || (k.size() != 2 && k.size() != 4))
        fail(at, "expected [time, value] or [time, value, in, out]");
      Keyframe key{number(k[0], item(at, 0)), number(k[1], item(at, 1)), 0.0f, 0.0f};
      if (k.size() == 4) {
        key.inTangent = number(k[2], item(at, 2));
        key.outTangent = number(k[3], item(at, 3));
      } else {
        automatic.push_back(i);
      }
      if (!keys.empty() && !(key.time > keys.back().time)) fail(item(at, 0), "key times must increase");
      keys.push_back(key);
    }
    AnimationCurve curve(std::move(keys));
    for (size_t i : automatic) curve.setAutoTangents(i);
    return curve;
  });
}

LoadResult<AnimationClip> AnimationClip::fromJson(std::string_view text, std::string_view source) {
  return anim::guarded<AnimationClip>(source, [&] { return anim::readClip(anim::parseText(text), ""); });
}

LoadResult<AnimationClip> AnimationClip::loadFile(const std::string& path) {
  std::string text;
  if (!anim::readFile(path, text)) {
    LoadResult<AnimationClip> r;
    r.error = path + ": cannot read the file";
    log::error(r.error);
    return r;
  }
  return fromJson(text, path);
}

}  // namespace tc
