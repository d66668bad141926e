/*
 * Turns parsed JSON into checked C++ values and stops at the first one that does not fit. Callers
 * walk down the document, extend a path string with child() and item() at each step, and hand it
 * to the typed readers, which use it only for error messages. Optional keys go through find(), and
 * checkKeys() refuses the rest. The whole read runs inside guarded(), which is where exceptions
 * end, so the other functions here may throw freely.
 */
#pragma once
// JSON reading for the loaders (internal; keeps nlohmann out of Anim.h).
// Readers throw LoadError carrying the path of the offending value; the
// public entry points catch it and return a LoadResult.
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/anim/Anim.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"

namespace tc::anim {

using Json = nlohmann::json;

// Its text is complete except for the source name, which guarded() puts in front.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it lets callers use a value right after its check, without an else. An empty
// path stands for the root value and leaves just the message.
[[noreturn]] inline void fail(const std::string& path, const std::string& message) {
  throw LoadError(path.empty() ? message : path + ": " + message);
}

// The empty root path adds no leading dot: "tracks" from the root, then "tracks.Spine" below it.
inline std::string child(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}
inline std::string item(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

inline Json parseText(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // Drop nlohmann's "[json.exception.parse_error.101] " tag.
    std::string what = e.what();
    // Cuts only when both the opening "[json." and a closing "] " are found; otherwise the text is
    // kept whole.
    if (const size_t close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    throw LoadError("malformed JSON: " + what);
  }
}

inline void expectObject(const Json& j, const std::string& path) {
  if (!j.is_object()) fail(path, "expected an object");
}

inline void expectArray(const Json& j, const std::string& path) {
  if (!j.is_array()) fail(path, "expected an array");
}

// Rejects unknown keys, so a misspelt one is an error rather than a silent default.
inline void checkKeys(const Json& j, const std::string& path, std::initializer_list<const char*> allowed) {
  // The value must already be known to be an object, as key() throws for arrays and plain values.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) {
      std::string list;
      for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
      fail(child(path, it.key()), "unknown key (expected one of: " + list + ")");
    }
  }
}

// Whole numbers are accepted too, so 1 and 1.0 read the same.
inline float number(const Json& j, const std::string& path) {
  if (!j.is_number()) fail(path, "expected a number");
  const double v = j.get<double>();
  if (!std::isfinite(v)) fail(path, "expected a finite number");
  return float(v);
}

// Goes by how the number is written: 3 passes, while 3.0 is a float to nlohmann and fails.
inline int integer(const Json& j, const std::string& path) {
  if (!j.is_number_integer()) fail(path, "expected an integer");
  return j.get<int>();
}

inline bool boolean(const Json& j, const std::string& path) {
  if (!j.is_boolean()) fail(path, "expected true or false");
  return j.get<bool>();
}

inline std::string string(const Json& j, const std::string& path) {
  if (!j.is_string()) fail(path, "expected a string");
  return j.get<std::string>();
}

inline glm::vec3 vec3(const Json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 3) fail(path, "expected [x, y, z]");
  return {number(j[0], item(path, 0)), number(j[1], item(path, 1)), number(j[2], item(path, 2))};
}

inline glm::vec2 vec2(const Json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 2) fail(path, "expected [x, y]");
  return {number(j[0], item(path, 0)), number(j[1], item(path, 1))};
}

// Returns null only for a missing key; a key set to JSON null gives a valid pointer to that null.
// The pointer refers into j and lasts only as long as j does.
inline const Json* find(const Json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// On failure, out keeps its old content.
inline bool readFile(const std::string& path, std::string& out) {
  std::optional<std::string> text = assets::readText(path);
  if (!text) return false;
  out = std::move(*text);
  return true;
}

// Runs a reader, turning any failure into a logged error result.
template <class T, class F>
LoadResult<T> guarded(std::string_view source, F&& read) {
  LoadResult<T> r;
  try {
    r.value.emplace(read());
    return r;
  } catch (const LoadError& e) {
    r.error = std::string(source) + ": " + e.what();
  } catch (const std::exception& e) {
    // Covers what is not a LoadError, such as nlohmann's out_of_range when a number like 1e999 is
    // parsed.
    r.error = std::string(source) + ": " + e.what();
  }
  r.value.reset();
  log::error(r.error);
  return r;
}

// Shared with the controller loader, which accepts clips inline.
AnimationClip readClip(const Json& j, const std::string& path);

}  // namespace tc::anim
