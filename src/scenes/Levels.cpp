/*
 * Turns the level file's text into a LevelBook that holds progress::kLevelCount levels per mode
 * whatever the input. parseLevels parses the text and runs readMode once for each mode; readMode
 * starts a level from defaultLevel and lets a Reader overwrite the fields whose keys are present.
 * Complaints gather in one list owned by the caller, in the order they are met, and reading goes
 * on after each. levelBook does all this on first use, logs the list and keeps the result.
 */
#include "scenes/Levels.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "game/progress/Progress.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"

namespace scenes {
namespace {

using Json = nlohmann::json;

// Reads typed values from one JSON object. A missing key gives the fallback silently, while an
// unusable value also adds a problem prefixed with `where`. It holds a reference to the caller's
// list, so it must not outlive it.
struct Reader {
  std::vector<std::string>& problems;
  std::string where;

  void problem(const std::string& what) { problems.push_back(where + ": " + what); }

  // Out of range is clamped, not dropped: "kicks": 14 with limits 0..10 is reported and becomes
  // 10. A number written as 3.0 is a float to the parser and gets the fallback.
  int integer(const Json& o, const char* key, int fallback, int lo, int hi) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number_integer()) {
      problem(std::string("\"") + key + "\" is not a whole number");
      return fallback;
    }
    // Compared in 64 bits, because narrowing to int first could bring a huge value back into
    // range.
    const auto v = it->get<int64_t>();
    if (v < lo || v > hi) {
      const int c = int(std::clamp<int64_t>(v, lo, hi));
      problem(std::string("\"") + key + "\" " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
              std::to_string(hi) + "; using " + std::to_string(c));
      return c;
    }
    return int(v);
  }
  float fraction(const Json& o, const char* key, float fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) {
      problem(std::string("\"") + key + "\" is not a number");
      return fallback;
    }
    const double v = it->get<double>();
    // Written as a negation so that NaN, which fails both comparisons, lands here too.
    if (!(v >= 0 && v <= 1)) {
      problem(std::string("\"") + key + "\" is outside 0..1");
      return std::isnan(v) ? fallback : float(std::clamp(v, 0.0, 1.0));
    }
    return float(v);
  }
  bool flag(const Json& o, const char* key, bool fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_boolean()) {
      problem(std::string("\"") + key + "\" is not true or false");
      return fallback;
    }
    return it->get<bool>();
  }
  // A bad pair is dropped whole rather than clamped: [99, 80] keeps the fallback, while [80, 80]
  // is a valid range of one value.
  glm::ivec2 range(const Json& o, const char* key, glm::ivec2 fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() || !(*it)[1].is_number_integer()) {
      problem(std::string("\"") + key + "\" is not a pair of whole numbers");
      return fallback;
    }
    const auto lo = (*it)[0].get<int64_t>(), hi = (*it)[1].get<int64_t>();
    constexpr int64_t kMaxCoins = 100000;
    if (lo < 0 || hi < lo || hi > kMaxCoins) {
      problem(std::string("\"") + key + "\" is not a range from 0 to " + std::to_string(kMaxCoins));
      return fallback;
    }
    return {int(lo), int(hi)};
  }
};

// A level that was not authored: three kicks against a keeper that grows with the level.
LevelDef defaultLevel(int index) {
  LevelDef d;
  // Multiplies before dividing, since index / kLastLevel in whole numbers would stay 0 until the
  // last level.
  d.keeper = std::clamp(index * 12 / progress::kLastLevel, 0, 12);
  return d;
}

std::vector<LevelDef> readMode(const Json& root, const char* mode, std::vector<std::string>& problems) {
  std::vector<LevelDef> out;
  const Json* list = nullptr;
  if (auto it = root.find(mode); it != root.end() && it->is_array())
    list = &*it;
  else
    problems.push_back(std::string("\"") + mode + "\" is not a list of levels");
  const size_t authored = list ? list->size() : 0;
  if (list && authored != size_t(progress::kLevelCount))
    problems.push_back(std::string("\"") + mode + "\" has " + std::to_string(authored) + " levels, not " +
                       std::to_string(progress::kLevelCount));
  // Counts to kLevelCount and not to `authored`, so extra entries are ignored and missing ones
  // keep their defaults.
  for (int i = 0; i < progress::kLevelCount; ++i) {
    LevelDef d = defaultLevel(i);
    if (size_t(i) < authored) {
      const Json& o = (*list)[size_t(i)];
      Reader r{problems, std::string(mode) + " level " + std::to_string(i)};
      if (!o.is_object()) {
        r.problem("is not an object");
      } else {
        d.kicks = r.integer(o, "kicks", d.kicks, 0, kMaxKicks);
        d.keeper = r.integer(o, "keeper", d.keeper, 0, 12);
        d.wall = r.flag(o, "wall", d.wall);
        d.reward = r.range(o, "reward", d.reward);
        d.timeBonus = r.range(o, "timeBonus", d.timeBonus);
        d.aiDifficulty = r.fraction(o, "aiDifficulty", d.aiDifficulty);
        d.aiCurve = r.fraction(o, "aiCurve", d.aiCurve);
      }
    }
    out.push_back(d);
  }
  return out;
}

}  // namespace

LevelBook parseLevels(std::string_view text, std::vector<std::string>& problems) {
  // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
  Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    problems.push_back("not a JSON object");
    // An empty object lets readMode run as usual: it reports both lists as missing and fills in
    // defaults.
    root = Json::object();
  }
  LevelBook book;
  book.single = readMode(root, "single", problems);
  book.versus = readMode(root, "versus", problems);
  return book;
}

const LevelBook& levelBook() {
  static const LevelBook book = [] {
    const std::string path = tc::assets::file("Levels/levels", ".json");
    std::string why;
    const std::optional<std::string> text = tc::assets::readText(path, &why);
    std::vector<std::string> problems;
    if (!text) problems.push_back("cannot be read: " + why);
    LevelBook b = parseLevels(text.value_or(""), problems);
    for (const std::string& p : problems) tc::log::warning("Levels " + path + ": " + p);
    return b;
  }();
  return book;
}

}  // namespace scenes
