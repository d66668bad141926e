/*
 * Builds the description of a state machine and checks it as a whole. Adding a parameter or state
 * returns its index, or -1 at once for an empty or repeated name. Transitions and blend trees
 * refer to others by name and are stored unchecked, so they can be added before what they name.
 * validate then looks up those names and returns the first problem as text, or an empty string if
 * it finds none.
 */
#include <cmath>

#include "platform/anim/Anim.h"

namespace tc {
namespace {

const char* typeName(ParameterType t) {
  switch (t) {
    case ParameterType::Float:
      return "float";
    case ParameterType::Int:
      return "int";
    case ParameterType::Bool:
      return "bool";
    case ParameterType::Trigger:
      return "trigger";
  }
  // Reached only by a value none of the cases names; the text goes into validate's messages.
  return "?";
}

const char* modeName(ConditionMode m) {
  switch (m) {
    case ConditionMode::If:
      return "if";
    case ConditionMode::IfNot:
      return "ifNot";
    case ConditionMode::Greater:
      return "greater";
    case ConditionMode::Less:
      return "less";
    case ConditionMode::Equals:
      return "equals";
    case ConditionMode::NotEquals:
      return "notEquals";
  }
  return "?";
}

// Decides which tests a parameter type accepts. Floats take only ordering tests, since rounding
// makes exact equality unreliable, and a trigger can only be tested for being set.
bool modeFits(ParameterType t, ConditionMode m) {
  switch (t) {
    case ParameterType::Float:
      return m == ConditionMode::Greater || m == ConditionMode::Less;
    case ParameterType::Int:
      return m == ConditionMode::Greater || m == ConditionMode::Less || m == ConditionMode::Equals ||
             m == ConditionMode::NotEquals;
    case ParameterType::Bool:
      return m == ConditionMode::If || m == ConditionMode::IfNot;
    case ParameterType::Trigger:
      return m == ConditionMode::If;
  }
  return false;
}

}  // namespace

int AnimatorController::addParameter(AnimatorParameter p) {
  if (p.name.empty() || findParameter(p.name) >= 0) return -1;
  _parameters.push_back(std::move(p));
  return int(_parameters.size()) - 1;
}

int AnimatorController::addFloat(std::string name, float v) {
  AnimatorParameter p{std::move(name), ParameterType::Float, {}};
  // Only the member that matches the type is filled; the int and bool versions follow the same
  // pattern.
  p.defaultValue.floatValue = v;
  return addParameter(std::move(p));
}

int AnimatorController::addInt(std::string name, int v) {
  AnimatorParameter p{std::move(name), ParameterType::Int, {}};
  p.defaultValue.intValue = v;
  return addParameter(std::move(p));
}

int AnimatorController::addBool(std::string name, bool v) {
  AnimatorParameter p{std::move(name), ParameterType::Bool, {}};
  p.defaultValue.boolValue = v;
  return addParameter(std::move(p));
}

int AnimatorController::addTrigger(std::string name) {
  return addParameter({std::move(name), ParameterType::Trigger, {}});
}

int AnimatorController::addState(AnimatorState s) {
  // kAnyState is reserved because a transition's source uses it in place of a state name, so a
  // real state called that could not be told apart.
  if (s.name.empty() || s.name == kAnyState || findState(s.name) >= 0) return -1;
  _states.push_back(std::move(s));
  return int(_states.size()) - 1;
}

void AnimatorController::addTransition(AnimatorTransition t) { _transitions.push_back(std::move(t)); }

int AnimatorController::findParameter(std::string_view name) const {
  for (size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].name == name) return int(i);
  return -1;
}

int AnimatorController::findState(std::string_view name) const {
  for (size_t i = 0; i < _states.size(); ++i)
    if (_states[i].name == name) return int(i);
  return -1;
}

// An empty default name means the first state added. A result of -1 means there are no states or
// the named one is missing.
int AnimatorController::defaultStateIndex() const {
  if (_states.empty()) return -1;
  if (_defaultState.empty()) return 0;
  return findState(_defaultState);
}

namespace {

// Checks a motion and, depth first, everything below it. The path in `where` grows with each
// level, so an error can read "state 'Move' motion.children[1].children[0]: no motion".
std::string checkMotion(const AnimatorController& c, const Motion& m, const std::string& where) {
  if (m.type() == MotionType::Clip) return m.clip() ? "" : where + ": a clip motion without a clip";
  if (m.children().empty()) return where + ": a blend tree without children";
  // Every type other than a clip or a 1D blend counts as two-dimensional and needs both parameters
  // to exist as floats; for 1D the second entry is null and skipped.
  const bool twoD = m.type() != MotionType::Blend1D;
  for (const std::string* name : {&m.parameterX(), twoD ? &m.parameterY() : nullptr}) {
    if (!name) continue;
    const int p = c.findParameter(*name);
    if (p < 0) return where + ": blend parameter '" + *name + "' does not exist";
    if (c.parameters()[size_t(p)].type != ParameterType::Float)
      return where + ": blend parameter '" + *name + "' must be a float";
  }
  for (size_t i = 0; i < m.children().size(); ++i) {
    const std::string at = where + ".children[" + std::to_string(i) + "]";
    const MotionPtr& child = m.children()[i].motion;
    // A blend child must have a motion, whereas validate accepts a state without one.
    if (!child) return at + ": no motion";
    if (std::string e = checkMotion(c, *child, at); !e.empty()) return e;
  }
  return "";
}

}  // namespace

std::string AnimatorController::validate() const {
  if (_states.empty()) return "the controller has no states";
  // States exist at this point, so a negative index can only mean a named default that was not
  // found.
  if (defaultStateIndex() < 0) return "default state '" + _defaultState + "' does not exist";
  for (const AnimatorState& s : _states) {
    const std::string where = "state '" + s.name + "'";
    if (!std::isfinite(s.speed)) return where + ": speed is not finite";
    if (s.motion)
      if (std::string e = checkMotion(*this, *s.motion, where + " motion"); !e.empty()) return e;
  }
  for (size_t i = 0; i < _transitions.size(); ++i) {
    const AnimatorTransition& t = _transitions[i];
    const std::string where = "transition " + std::to_string(i) + " (" + t.from + " -> " + t.to + ")";
    if (t.from != kAnyState && findState(t.from) < 0) return where + ": no state '" + t.from + "'";
    // kAnyState is rejected as a target here, because addState never lets a state take that name.
    if (findState(t.to) < 0) return where + ": no state '" + t.to + "'";
    // The negated comparison also catches NaN, for which >= is false; isfinite then rules out
    // infinity. Zero is allowed.
    if (!(t.duration >= 0.0f) || !std::isfinite(t.duration)) return where + ": duration must be >= 0 seconds";
    if (t.exitTime && !(*t.exitTime >= 0.0f && std::isfinite(*t.exitTime))) return where + ": exit time must be >= 0";
    // Without either, nothing would determine when the transition is taken. An exit time alone is
    // enough.
    if (!t.exitTime && t.conditions.empty()) return where + ": needs a condition or an exit time";
    for (const AnimatorCondition& c : t.conditions) {
      const int p = findParameter(c.parameter);
      if (p < 0) return where + ": no parameter '" + c.parameter + "'";
      const ParameterType type = _parameters[size_t(p)].type;
      // An equality test on a float fails here, for example with "transition 0 (Idle -> Run):
      // 'equals' does not apply to float parameter 'speed'".
      if (!modeFits(type, c.mode))
        return where + ": '" + modeName(c.mode) + "' does not apply to " + typeName(type) + " parameter '" +
               c.parameter + "'";
    }
  }
  return "";
}

}  // namespace tc
