// Loading of the keeper's authored animation: clips under clips/, one keeper and
// one clone state machine per level under levels/, and the curves of keeper.json.
// A clip reference ending in "#end" is the clip's last pose held for the clip's
// length: the clone's reach state is built from the very save clips the keeper
// plays, so its hands are where the keeper's end up.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "scenes/KeeperRig.h"

namespace scenes {
namespace {

constexpr std::string_view kHoldSuffix = "#end";

std::shared_ptr<const tc::AnimationClip> holdLastPose(const tc::AnimationClip& source) {
  auto held = std::make_shared<tc::AnimationClip>(source.name() + " end", source.length(), true);
  for (const tc::BoneTrack& t : source.tracks()) {
    tc::BoneTransform at;
    t.sample(source.length(), at);
    if (t.hasPosition()) {
      const tc::VectorKey key{0.0f, at.position};
      held->setPositionKeys(t.bone, std::span(&key, 1));
    }
    if (t.hasRotation()) {
      const tc::RotationKey key{0.0f, at.rotation};
      held->setRotationKeys(t.bone, std::span(&key, 1));
    }
  }
  return held;
}

bool readText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Each clip file is read once, however many levels use it.
class ClipCache {
 public:
  explicit ClipCache(std::string folder) : _folder(std::move(folder)) {}
  std::shared_ptr<const tc::AnimationClip> get(std::string_view reference) {
    const std::string key(reference);
    if (auto it = _clips.find(key); it != _clips.end()) return it->second;
    std::shared_ptr<const tc::AnimationClip> clip;
    if (key.size() > kHoldSuffix.size() && key.ends_with(kHoldSuffix)) {
      if (auto source = get(key.substr(0, key.size() - kHoldSuffix.size()))) clip = holdLastPose(*source);
    } else {
      tc::LoadResult<tc::AnimationClip> r = tc::AnimationClip::loadFile(_folder + "/" + key);
      if (r) clip = std::make_shared<tc::AnimationClip>(std::move(*r.value));
    }
    _clips.emplace(key, clip);
    return clip;
  }

 private:
  std::string _folder;
  std::map<std::string, std::shared_ptr<const tc::AnimationClip>> _clips;
};

bool readCurve(const nlohmann::json& j, const char* name, tc::AnimationCurve& out, std::string& error) {
  if (!j.contains(name)) {
    error = std::string("keeper.json: no curve ") + name;
    return false;
  }
  tc::LoadResult<tc::AnimationCurve> r = tc::AnimationCurve::fromJson(j[name].dump());
  if (!r) {
    error = std::string("keeper.json: ") + name + ": " + r.error;
    return false;
  }
  out = std::move(*r.value);
  return true;
}

}  // namespace

KeeperAnimations loadKeeperAnimations(const std::string& folder, std::shared_ptr<const tc::Skeleton> skeleton) {
  KeeperAnimations a;
  a.skeleton = std::move(skeleton);
  ClipCache clips(folder);
  const tc::ClipResolver resolver = [&clips](std::string_view ref) { return clips.get(ref); };
  for (int level = 0; level < kKeeperLevels && a.error.empty(); ++level) {
    for (const char* kind : {"keeper", "clone"}) {
      char name[32];
      std::snprintf(name, sizeof name, "levels/%s_%02d.json", kind, level);
      const std::string path = folder + "/" + name;
      std::string text;
      if (!readText(path, text)) {
        a.error = path + ": cannot read the file";
        break;
      }
      tc::LoadResult<tc::AnimatorController> r = tc::AnimatorController::fromJson(text, resolver, path);
      if (!r) {
        a.error = r.error;
        break;
      }
      auto controller = std::make_shared<const tc::AnimatorController>(std::move(*r.value));
      (std::string_view(kind) == "keeper" ? a.keeper : a.clone).push_back(std::move(controller));
    }
  }
  if (a.error.empty()) {
    const std::string path = folder + "/keeper.json";
    std::string text;
    const nlohmann::json j = readText(path, text) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    if (!j.is_object()) {
      a.error = path + ": missing or malformed";
    } else if (readCurve(j, "flyCurve", a.flyCurve, a.error) &&
               readCurve(j, "freeHitWeight", a.freeHitWeight, a.error) &&
               readCurve(j, "distanceWeight", a.distanceWeight, a.error)) {
      if (const auto it = j.find("fullStretch"); it == j.end())
        a.fullStretch = 1.0f;
      else if (it->is_number() && std::isfinite(it->get<double>()))
        a.fullStretch = it->get<float>();
      else
        a.error = path + ": fullStretch: expected a number";
    }
  }
  if (!a.error.empty()) {
    tc::log::error("keeper animation: " + a.error);
    a.keeper.clear();
    a.clone.clear();
  }
  return a;
}

const KeeperAnimations& keeperAnimations() {
  // Shared for the whole run: definitions are immutable, and every scene load reuses them.
  static const KeeperAnimations loaded =
      loadKeeperAnimations(tc::assets::root() + "/anim/keeper", buildSkeleton(keeperRig()));
  return loaded;
}

}  // namespace scenes
