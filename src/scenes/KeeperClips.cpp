// Loading of the keeper's authored animation: clips under clips/, the curves of
// keeper.json, and the state machines of every level. levels/keeper.json and
// levels/clone.json are the one keeper and one clone controller; where they say
// "$name", the level's row of levels/levels.json gives the number:
//   moveSpeed    speed of the side-step states
//   saveSpeed    speed of the save states (a slower save is a later dive)
//   highHeight   ball height (blend parameter) at which the high save takes over
//   farDistance  ball distance (blend parameter) at which the far save takes over
// Every level is the same state machine with its own row, so a change of the
// machine is one edit.
// A clip reference ending in "#end" is the clip's last pose held for the clip's
// length: the clone's reach state is built from the very save clips the keeper
// plays, so its hands are where the keeper's end up.
#include <cmath>
#include <map>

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

nlohmann::json readJson(const std::string& path) {
  const std::optional<std::string> text = tc::assets::readText(path);
  return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

// Fills every "$name" of a controller with the number of the level's row; the
// first name the row lacks is reported.
bool expand(nlohmann::json& j, const nlohmann::json& row, std::string& missing) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (!s.starts_with('$')) return true;
    const auto it = row.find(s.substr(1));
    if (it == row.end() || !it->is_number()) {
      missing = s.substr(1);
      return false;
    }
    j = *it;
    return true;
  }
  if (j.is_structured())
    for (auto& child : j)
      if (!expand(child, row, missing)) return false;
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
  const std::string tablePath = folder + "/levels/levels.json";
  const nlohmann::json table = readJson(tablePath);
  const nlohmann::json* rows = table.is_object() && table.contains("levels") ? &table["levels"] : nullptr;
  if (!rows || !rows->is_array()) {
    a.error = tablePath + ": missing or malformed";
  } else if (rows->size() != size_t(kKeeperLevels)) {
    a.error = tablePath + ": " + std::to_string(rows->size()) + " levels, not " + std::to_string(kKeeperLevels);
  }
  for (const char* kind : {"keeper", "clone"}) {
    if (!a.error.empty()) break;
    const std::string path = folder + "/levels/" + kind + ".json";
    const nlohmann::json base = readJson(path);
    if (!base.is_object()) {
      a.error = path + ": missing or malformed";
      break;
    }
    auto& out = std::string_view(kind) == "keeper" ? a.keeper : a.clone;
    for (int level = 0; level < kKeeperLevels; ++level) {
      nlohmann::json controller = base;
      const nlohmann::json& row = (*rows)[size_t(level)];
      std::string missing;
      if (!row.is_object() || !expand(controller, row, missing)) {
        a.error = tablePath + ": level " + std::to_string(level) + " has no number " + missing;
        break;
      }
      const std::string source = path + " (level " + std::to_string(level) + ")";
      tc::LoadResult<tc::AnimatorController> r = tc::AnimatorController::fromJson(controller.dump(), resolver, source);
      if (!r) {
        a.error = r.error;
        break;
      }
      out.push_back(std::make_shared<const tc::AnimatorController>(std::move(*r.value)));
    }
  }
  if (a.error.empty()) {
    const std::string path = folder + "/keeper.json";
    const nlohmann::json j = readJson(path);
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
