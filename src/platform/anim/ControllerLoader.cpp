// Animator controllers from JSON. Unknown keys are errors; keys marked
// optional may be left out.
//   {
//     "parameters": [
//       {"name": "Speed", "type": "float", "default": 0.0},   type: float | int | bool | trigger
//       {"name": "Kick",  "type": "trigger"}                   default optional (0 / false)
//     ],
//     "defaultState": "Idle",                                  optional: the first state
//     "states": [
//       {"name": "Idle", "motion": "idle.json", "speed": 1.0, "loop": true},  speed, loop optional
//       {"name": "Empty"},                                      no motion: holds the bind pose
//       {"name": "Move", "motion": MOTION}
//     ],
//     "transitions": [
//       {"from": "Idle", "to": "Move",                          "from": "*" leaves any state
//        "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}],
//        "exitTime": 0.9,                                      optional, normalised time
//        "duration": 0.25,                                     optional, seconds (0.25)
//        "offset": 0.0,                                        optional, normalised start in "to"
//        "canTransitionToSelf": true}                          optional
//     ]
//   }
// Condition modes: "greater", "less" (float, int), "equals", "notEquals"
// (int), "if", "ifNot" (bool), "if" (trigger); the mode may be left out for
// bools and triggers ("if"). The threshold is optional (0).
//
// A MOTION is one of:
//   "idle.json"                        a clip reference, resolved by the caller
//                                      (loadFile: a path relative to the controller file)
//   {"clip": "idle.json"}              the same
//   {"clip": {CLIP}}                   a clip inline, in the format of ClipLoader.cpp
//   {"blend": "1d", "parameter": "Speed",
//    "children": [{"threshold": 0, "motion": MOTION}, ...]}
//   {"blend": "2d-directional" | "2d-freeform", "parameters": ["X", "Y"],
//    "children": [{"position": [0, 1], "motion": MOTION}, ...]}
#include <filesystem>
#include <map>

#include "platform/anim/JsonUtil.h"

namespace tc {
namespace anim {
namespace {

// Builds a Motion tree by recursion: motion() reads one node and childMotion() calls it again for
// each blend child. It keeps only a reference to the resolver, so a Reader must not outlive the
// resolver it was given.
struct Reader {
  const ClipResolver& resolver;

  // An empty resolver is an error only once a reference turns up, so a controller with inline
  // clips alone loads without one. The resolver reports failure by returning null; the JSON path
  // is added here.
  MotionPtr clipReference(const std::string& ref, const std::string& path) const {
    if (!resolver) fail(path, "clip reference '" + ref + "' given, but no clip resolver");
    std::shared_ptr<const AnimationClip> clip = resolver(ref);
    if (!clip) fail(path, "clip '" + ref + "' could not be loaded");
    return Motion::fromClip(std::move(clip));
  }

  // JSON null gives a null motion, which a state accepts as "no motion" and childMotion() rejects.
  // The path grows with each level, as in "states[2].motion.children[0].motion".
  MotionPtr motion(const Json& j, const std::string& path) const {
    if (j.is_null()) return nullptr;
    if (j.is_string()) return clipReference(j.get<std::string>(), path);
    if (!j.is_object()) fail(path, "expected a clip reference or a motion object");
    // Tested before "blend", so an object holding both keys fails in checkKeys with "blend" as the
    // unknown key.
    if (const Json* clip = find(j, "clip")) {
      checkKeys(j, path, {"clip"});
      const std::string at = child(path, "clip");
      if (clip->is_string()) return clipReference(clip->get<std::string>(), at);
      // readClip gets the path inside the controller, so an error in an inline clip reads like
      // "states[0].motion.clip.length: ...".
      return Motion::fromClip(std::make_shared<AnimationClip>(readClip(*clip, at)));
    }
    const Json* blend = find(j, "blend");
    if (!blend) fail(path, "expected {\"clip\": ...} or {\"blend\": ...}");
    const std::string kind = string(*blend, child(path, "blend"));
    const std::string cpath = child(path, "children");
    const Json* children = find(j, "children");
    if (!children) fail(cpath, "missing");
    expectArray(*children, cpath);
    std::vector<ChildMotion> list;
    if (kind == "1d") {
      // The allowed keys depend on the kind, so a 1d blend that says "parameters" is refused
      // instead of having the key ignored.
      checkKeys(j, path, {"blend", "parameter", "children"});
      const Json* p = find(j, "parameter");
      if (!p) fail(child(path, "parameter"), "missing");
      const std::string parameter = string(*p, child(path, "parameter"));
      for (size_t i = 0; i < children->size(); ++i) {
        const std::string at = item(cpath, i);
        const Json& c = (*children)[i];
        expectObject(c, at);
        checkKeys(c, at, {"threshold", "motion"});
        if (!c.contains("threshold")) fail(child(at, "threshold"), "missing");
        // Children stay in file order and need not be sorted by threshold, because blendWeights1D
        // searches the whole list. The position stays zero; 1d blends do not read it.
        list.push_back({childMotion(c, at), number(c["threshold"], child(at, "threshold")), {}});
      }
      return Motion::blend1D(parameter, std::move(list));
    }
    // Has no initial value: the last branch below calls fail(), which never returns, so every path
    // that goes on has set it.
    MotionType type;
    if (kind == "2d-directional")
      type = MotionType::Directional2D;
    else if (kind == "2d-freeform")
      type = MotionType::Freeform2D;
    else
      fail(child(path, "blend"), "unknown blend '" + kind + "' (expected 1d, 2d-directional, 2d-freeform)");
    checkKeys(j, path, {"blend", "parameters", "children"});
    const std::string ppath = child(path, "parameters");
    const Json* p = find(j, "parameters");
    // The order matters: the first name drives x and the second drives y, matching the two numbers
    // in each child's "position".
    if (!p || !p->is_array() || p->size() != 2) fail(ppath, "expected [\"x parameter\", \"y parameter\"]");
    const std::string x = string((*p)[0], item(ppath, 0)), y = string((*p)[1], item(ppath, 1));
    for (size_t i = 0; i < children->size(); ++i) {
      const std::string at = item(cpath, i);
      const Json& c = (*children)[i];
      expectObject(c, at);
      checkKeys(c, at, {"position", "motion"});
      if (!c.contains("position")) fail(child(at, "position"), "missing");
      // The 0.0f fills the threshold, which the 2D blends do not read.
      list.push_back({childMotion(c, at), 0.0f, vec2(c["position"], child(at, "position"))});
    }
    return Motion::blend2D(type, x, y, std::move(list));
  }

  // Stricter than a state's motion: here both a missing "motion" and an explicit null are errors,
  // so a child in a loaded blend has a motion to weigh.
  MotionPtr childMotion(const Json& c, const std::string& at) const {
    const Json* m = find(c, "motion");
    if (!m) fail(child(at, "motion"), "missing");
    MotionPtr motion = this->motion(*m, child(at, "motion"));
    if (!motion) fail(child(at, "motion"), "a blend child needs a motion");
    return motion;
  }
};

// The match is exact and case-sensitive. No return is needed after the last line because fail()
// throws.
ParameterType parameterType(const std::string& s, const std::string& path) {
  if (s == "float") return ParameterType::Float;
  if (s == "int") return ParameterType::Int;
  if (s == "bool") return ParameterType::Bool;
  if (s == "trigger") return ParameterType::Trigger;
  fail(path, "unknown type '" + s + "' (expected float, int, bool, trigger)");
}

ConditionMode conditionMode(const std::string& s, const std::string& path) {
  // Built once, on the first call, and shared by later ones.
  static const std::map<std::string, ConditionMode> modes = {
      {"if", ConditionMode::If},     {"ifNot", ConditionMode::IfNot},   {"greater", ConditionMode::Greater},
      {"less", ConditionMode::Less}, {"equals", ConditionMode::Equals}, {"notEquals", ConditionMode::NotEquals}};
  auto it = modes.find(s);
  if (it == modes.end()) fail(path, "unknown mode '" + s + "' (expected if, ifNot, greater, less, equals, notEquals)");
  return it->second;
}

// Reads the sections in a fixed order, whatever their order in the JSON: parameters, states,
// default state, transitions. Conditions look their parameter up in the controller, so parameters
// must be added first. The first failure throws, and the partly filled controller is dropped with
// it.
AnimatorController readController(const Json& j, const ClipResolver& resolver) {
  expectObject(j, "");
  checkKeys(j, "", {"parameters", "defaultState", "states", "transitions"});
  AnimatorController c;
  Reader reader{resolver};

  if (const Json* params = find(j, "parameters")) {
    expectArray(*params, "parameters");
    for (size_t i = 0; i < params->size(); ++i) {
      const std::string at = item("parameters", i);
      const Json& p = (*params)[i];
      expectObject(p, at);
      checkKeys(p, at, {"name", "type", "default"});
      // Needed before the p["name"] read below: operator[] on a const Json requires the key to
      // exist. The other contains() checks in this function serve the same purpose.
      if (!p.contains("name")) fail(child(at, "name"), "missing");
      if (!p.contains("type")) fail(child(at, "type"), "missing");
      AnimatorParameter param;
      param.name = string(p["name"], child(at, "name"));
      param.type = parameterType(string(p["type"], child(at, "type")), child(at, "type"));
      // Handled after the type, which decides what JSON value is accepted. For an int, 2 passes
      // and 2.0 is refused; for a float both pass.
      if (const Json* d = find(p, "default")) {
        const std::string dpath = child(at, "default");
        switch (param.type) {
          case ParameterType::Float:
            param.defaultValue.floatValue = number(*d, dpath);
            break;
          case ParameterType::Int:
            param.defaultValue.intValue = integer(*d, dpath);
            break;
          case ParameterType::Bool:
            param.defaultValue.boolValue = boolean(*d, dpath);
            break;
          case ParameterType::Trigger:
            // Even false is refused, since a trigger takes no default at all.
            fail(dpath, "a trigger has no default");
        }
      }
      // A negative result means the controller refused the parameter, so a repeated name stops the
      // load instead of replacing the earlier one.
      if (c.addParameter(param) < 0) fail(child(at, "name"), "parameter name '" + param.name + "' is empty or taken");
    }
  }

  // The one top-level key that must be present. An empty array gets past this loop.
  const Json* states = find(j, "states");
  if (!states) fail("states", "missing");
  expectArray(*states, "states");
  for (size_t i = 0; i < states->size(); ++i) {
    const std::string at = item("states", i);
    const Json& s = (*states)[i];
    expectObject(s, at);
    checkKeys(s, at, {"name", "motion", "speed", "loop"});
    if (!s.contains("name")) fail(child(at, "name"), "missing");
    AnimatorState state;
    state.name = string(s["name"], child(at, "name"));
    // Leaving "motion" out and writing null have the same result: state.motion stays null.
    if (const Json* m = find(s, "motion")) state.motion = reader.motion(*m, child(at, "motion"));
    // When left out, speed keeps the value AnimatorState starts with; the same goes for loop
    // below.
    if (const Json* v = find(s, "speed")) state.speed = number(*v, child(at, "speed"));
    if (const Json* v = find(s, "loop")) state.loop = boolean(*v, child(at, "loop"));
    // The state may already be moved from when this fails, so the message does not quote its name.
    if (c.addState(std::move(state)) < 0) fail(child(at, "name"), "state name is empty, \"*\" or taken");
  }

  // Every state has been added by now, so the name may refer to one anywhere in the list.
  if (const Json* d = find(j, "defaultState")) c.setDefaultState(string(*d, "defaultState"));

  if (const Json* transitions = find(j, "transitions")) {
    expectArray(*transitions, "transitions");
    for (size_t i = 0; i < transitions->size(); ++i) {
      const std::string at = item("transitions", i);
      const Json& t = (*transitions)[i];
      expectObject(t, at);
      checkKeys(t, at, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
      if (!t.contains("from")) fail(child(at, "from"), "missing");
      if (!t.contains("to")) fail(child(at, "to"), "missing");
      AnimatorTransition tr;
      // Both ends are kept as names and are not looked up here; "*" is read like any other string.
      tr.from = string(t["from"], child(at, "from"));
      tr.to = string(t["to"], child(at, "to"));
      // Optional values are written only when present, so a left-out one keeps the default set by
      // AnimatorTransition.
      if (const Json* v = find(t, "exitTime")) tr.exitTime = number(*v, child(at, "exitTime"));
      if (const Json* v = find(t, "duration")) tr.duration = number(*v, child(at, "duration"));
      if (const Json* v = find(t, "offset")) tr.offset = number(*v, child(at, "offset"));
      if (const Json* v = find(t, "canTransitionToSelf"))
        tr.canTransitionToSelf = boolean(*v, child(at, "canTransitionToSelf"));
      if (const Json* conds = find(t, "conditions")) {
        const std::string cpath = child(at, "conditions");
        expectArray(*conds, cpath);
        for (size_t k = 0; k < conds->size(); ++k) {
          const std::string cat = item(cpath, k);
          const Json& cj = (*conds)[k];
          expectObject(cj, cat);
          checkKeys(cj, cat, {"parameter", "mode", "threshold"});
          if (!cj.contains("parameter")) fail(child(cat, "parameter"), "missing");
          AnimatorCondition cond;
          cond.parameter = string(cj["parameter"], child(cat, "parameter"));
          // Gives the parameter's index, or a negative number if there is none. The index is used
          // below to find the type when the mode is left out.
          const int p = c.findParameter(cond.parameter);
          if (p < 0) fail(child(cat, "parameter"), "no parameter '" + cond.parameter + "'");
          if (const Json* m = find(cj, "mode")) {
            cond.mode = conditionMode(string(*m, child(cat, "mode")), child(cat, "mode"));
          } else {
            // {"parameter": "Kick"} on a trigger becomes "if". The same shorthand on the float
            // "Speed" fails, because a comparison has to be named.
            const ParameterType type = c.parameters()[size_t(p)].type;
            if (type != ParameterType::Bool && type != ParameterType::Trigger)
              fail(child(cat, "mode"), "missing (only bools and triggers default to \"if\")");
            cond.mode = ConditionMode::If;
          }
          // Read as a float for every parameter type, ints included.
          if (const Json* v = find(cj, "threshold")) cond.threshold = number(*v, child(cat, "threshold"));
          tr.conditions.push_back(std::move(cond));
        }
      }
      c.addTransition(std::move(tr));
    }
  }

  // Runs last because it needs the complete controller. An empty string means it passed; other
  // text is thrown, so it reaches the caller the same way as a reading error.
  if (std::string e = c.validate(); !e.empty()) throw LoadError(e);
  return c;
}

}  // namespace
}  // namespace anim

// Parsing happens inside the guarded call, so malformed JSON also comes back as an error result
// and not as an exception. The resolver is used only while this call runs.
LoadResult<AnimatorController> AnimatorController::fromJson(std::string_view text, const ClipResolver& resolver,
                                                            std::string_view source) {
  return anim::guarded<AnimatorController>(source,
                                           [&] { return anim::readController(anim::parseText(text), resolver); });
}

// An unreadable file never reaches guarded(), so the error result is filled in and logged here in
// the same form.
LoadResult<AnimatorController> AnimatorController::loadFile(const std::string& path) {
  std::string text;
  if (!anim::readFile(path, text)) {
    LoadResult<AnimatorController> r;
    r.error = path + ": cannot read the file";
    log::error(r.error);
    return r;
  }
  // Each referenced file is loaded once, however many motions use it.
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  // Keyed by the normalised path, so "idle.json" and "./idle.json" find the same entry and their
  // motions share one clip object.
  std::map<std::string, std::shared_ptr<const AnimationClip>> loaded;
  // Captures the locals by reference, so it must not be kept after this function returns. fromJson
  // is done with it by then.
  ClipResolver resolver = [&](std::string_view ref) -> std::shared_ptr<const AnimationClip> {
    // A reference names a file beside or below the controller, never one elsewhere.
    const std::filesystem::path rel = std::filesystem::path(std::string(ref)).lexically_normal();
    // Normalising first moves any surplus ".." to the front: "a/../b.json" becomes "b.json" and
    // passes, while "a/../../b.json" becomes "../b.json" and is refused. The empty test must come
    // first, because begin() of an empty path cannot be dereferenced. The root name test catches
    // Windows forms such as "C:idle.json", which are not absolute.
    if (ref.empty() || rel.is_absolute() || rel.has_root_name() || *rel.begin() == "..") {
      log::error(path + ": clip reference '" + std::string(ref) + "' leaves the controller's folder");
      return nullptr;
    }
    // If the controller path has no folder part, dir is empty and the reference is taken relative
    // to the working directory.
    const std::string file = (dir / rel).string();
    if (auto it = loaded.find(file); it != loaded.end()) return it->second;
    LoadResult<AnimationClip> clip = AnimationClip::loadFile(file);
    // A failed load becomes null. AnimationClip::loadFile has already logged the cause, and
    // clipReference() then adds where in the controller the clip was used.
    std::shared_ptr<const AnimationClip> shared =
        clip ? std::make_shared<AnimationClip>(std::move(*clip.value)) : nullptr;
    loaded.emplace(file, shared);
    return shared;
  };
  // The file path is passed as the source, so it starts each error message.
  return fromJson(text, resolver, path);
}

}  // namespace tc
