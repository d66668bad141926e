/*
 * Fetches a set of boolean flags over the network, keeps them in the services store and answers
 * lookups. Values pass through two stages: a good reply replaces the fetched set, and activate()
 * copies that to the active set, which getBoolean() prefers over the defaults. fetch() gathers
 * callers in a waiting list, and finish() answers them all once. Both sets, the ETag and the fetch
 * and throttle times are saved, so a restart resumes from them when there is a data folder.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/net/Net.h"
#include "platform/services/ConfigDocument.h"
#include "platform/services/Db.h"
#include "platform/services/Services.h"

namespace tc::services {
namespace {

RemoteConfig* gCurrent = nullptr;

bool validKey(const std::string& k) {
  if (k.empty() || k.size() > 64) return false;
  return std::all_of(k.begin(), k.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; });
}

std::string toJson(const std::map<std::string, std::string>& values) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : values) j[k] = v;
  return j.dump();
}

std::map<std::string, std::string> fromJson(const std::optional<std::string>& text) {
  std::map<std::string, std::string> out;
  if (!text) return out;
  // The false argument makes bad JSON return a discarded value instead of throwing. That is not an
  // object, so a damaged cache reads as empty.
  const auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return out;
  for (const auto& [k, v] : j.items())
    if (v.is_string()) out[k] = v.get<std::string>();
  return out;
}

double toNumber(const std::optional<std::string>& text) {
  if (!text) return 0;
  char* end = nullptr;
  const double d = std::strtod(text->c_str(), &end);
  // Missing, unreadable or non-finite text becomes 0, which fetch() takes as never fetched or not
  // throttled.
  return std::isfinite(d) ? d : 0;
}

// Retry-After: delta seconds, or an HTTP date. Nullopt when neither.
std::optional<double> retryAfter(const std::string& value, double now) {
  if (value.empty()) return std::nullopt;
  // "120" gives 120 seconds. More than nine digits becomes 1e9, which the caller clamps anyway.
  if (std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }))
    return value.size() > 9 ? 1e9 : std::strtod(value.c_str(), nullptr);
  // The date is read as UTC and must match to the last character. One already past gives a wait of
  // 0.
  std::tm tm{};
  if (const char* end = strptime(value.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm); end && *end == 0)
    return std::max(0.0, double(timegm(&tm)) - now);
  return std::nullopt;
}

}  // namespace

std::optional<std::map<std::string, std::string>> parseConfigDocument(const std::string& body) {
  // Nesting is refused before parsing: a flat object has one brace and no bracket.
  if (std::count(body.begin(), body.end(), '{') != 1 || body.find('[') != std::string::npos) return std::nullopt;
  const auto doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || doc.size() > 512) return std::nullopt;
  std::map<std::string, std::string> out;
  // One bad key or non-boolean value rejects the whole document, so a reply is never applied in
  // part.
  for (const auto& [k, v] : doc.items()) {
    if (!validKey(k) || !v.is_boolean()) return std::nullopt;
    out[k] = v.get<bool>() ? "true" : "false";
  }
  return out;
}

const char* toString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "";
}

RemoteConfig::RemoteConfig(Options options) : _options(std::move(options)), _alive(std::make_shared<bool>(true)) {
  if (!_options.dataDir.empty()) _db = db::open(_options.dataDir);
  // With no data folder _db stays null, and these reads give empty sets and zero times.
  _active = fromJson(db::get(_db, "rc.active"));
  _fetched = fromJson(db::get(_db, "rc.fetched"));
  _etag = db::get(_db, "rc.etag").value_or("");
  _info.fetchTime = toNumber(db::get(_db, "rc.fetch_time"));
  _info.throttledEndTime = toNumber(db::get(_db, "rc.throttle_end"));
}

RemoteConfig::~RemoteConfig() {
  *_alive = false;
  if (gCurrent == this) gCurrent = nullptr;
  db::close(_db);
}

RemoteConfig* RemoteConfig::current() { return gCurrent; }
void RemoteConfig::setCurrent(RemoteConfig* config) { gCurrent = config; }

// Checks only the address prefix and the store and sends no request. An empty data folder is a
// valid setup, not a failure.
void RemoteConfig::checkDependencies(std::function<void(DependencyStatus)> done) {
  const std::string& u = _options.url;
  const bool addressOk = u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0 || u.rfind("file://", 0) == 0;
  DependencyStatus status = !addressOk                            ? DependencyStatus::UnavailableInvalid
                            : (!_options.dataDir.empty() && !_db) ? DependencyStatus::UnavailableOther
                                                                  : DependencyStatus::Available;
  // The flag is checked when the posted task runs, as this object may be gone by then.
  post([alive = _alive, done = std::move(done), status] {
    if (*alive && done) done(status);
  });
}

void RemoteConfig::setDefaults(const std::map<std::string, std::string>& defaults) { _defaults = defaults; }

void RemoteConfig::save(const std::string& key, const std::string& value) { db::put(_db, key, value); }

void RemoteConfig::fetch(double cacheExpirySeconds, std::function<void(TaskStatus)> done) {
  // A non-empty list means a fetch is under way, so later callers share its result and their own
  // cache expiry is ignored. An empty callback is still added, because it marks the fetch as
  // running.
  const bool joining = !_waiting.empty();
  _waiting.push_back(std::move(done));
  if (joining) return;
  const double now = _options.clock();
  // With a fetch at 1000 and an expiry of 3600, a call at 2000 is answered from the cache and one
  // at 4600 is not. The test that now is not before fetchTime keeps a clock set back from making
  // old data look fresh. An expiry of 0 skips the cache.
  if (_info.fetchTime > 0 && now >= _info.fetchTime && now - _info.fetchTime < cacheExpirySeconds) {
    _info.lastFetchStatus = LastFetchStatus::Success;
    post([alive = _alive, this] {
      if (*alive) finish(TaskStatus::Completed);
    });
    return;
  }
  // Checked after the cache, so fresh values still count as success during a throttle.
  if (now < _info.throttledEndTime) {
    _info.lastFetchStatus = LastFetchStatus::Failure;
    _info.lastFetchFailureReason = FetchFailureReason::Throttled;
    post([alive = _alive, this] {
      if (*alive) finish(TaskStatus::Faulted);
    });
    return;
  }
  _info.lastFetchStatus = LastFetchStatus::Pending;
  net::Request request;
  request.url = _options.url;
  request.timeoutSeconds = _options.timeoutSeconds;
  request.maxBytes = _options.maxBytes;
  // A 304 reply carries no body, so the ETag is sent only when there are fetched values to fall
  // back on.
  if (!_etag.empty() && !_fetched.empty()) request.headers.push_back({"If-None-Match", _etag});
  net::send(std::move(request), [alive = _alive, this](const net::Response& r) {
    if (!*alive) return;
    if (r.cancelled) {
      finish(TaskStatus::Canceled);
      return;
    }
    handleReply(r.status, r.body, r.header("etag"), r.header("retry-after"), r.tooLong);
  });
}

void RemoteConfig::handleReply(int status, const std::string& body, const std::string& etag,
                               const std::string& retryAfterValue, bool tooLong) {
  const double now = _options.clock();
  // Failures leave the fetched values, the ETag and the fetch time as they were. The status is set
  // before finish(), so callbacks see it.
  auto fail = [&](FetchFailureReason why) {
    _info.lastFetchStatus = LastFetchStatus::Failure;
    _info.lastFetchFailureReason = why;
    finish(TaskStatus::Faulted);
  };
  // Tested before the status, so an oversized body is not parsed even when the status is 200.
  if (tooLong) return fail(FetchFailureReason::Invalid);
  if (status == 429) {
    double wait = retryAfter(retryAfterValue, now).value_or(_options.defaultThrottleSeconds);
    // Keeps the pause between one second and one day: a Retry-After of 0 becomes 1, and 1e9
    // becomes 86400.
    wait = std::clamp(wait, 1.0, 24.0 * 3600);
    _info.throttledEndTime = now + wait;
    save("rc.throttle_end", std::to_string(_info.throttledEndTime));
    return fail(FetchFailureReason::Throttled);
  }
  if (status == 304 && !_fetched.empty()) {
    // Unchanged on the server: what we fetched last is still current.
  } else if (status == 200) {
    auto doc = parseConfigDocument(body);
    if (!doc) return fail(FetchFailureReason::Invalid);
    _fetched = std::move(*doc);
    _etag = etag;
    // Values are saved before the ETag. If the process dies in between, the old ETag makes the
    // server send the document again; the other order could pair a new ETag with old values, and a
    // 304 would then keep them.
    save("rc.fetched", toJson(_fetched));
    save("rc.etag", _etag);
  } else {
    return fail(FetchFailureReason::Error);
  }
  // A 304 gets here too, so unchanged values count as fresh again from now.
  _info.fetchTime = now;
  _info.lastFetchStatus = LastFetchStatus::Success;
  save("rc.fetch_time", std::to_string(now));
  finish(TaskStatus::Completed);
}

void RemoteConfig::finish(TaskStatus status) {
  // The list is emptied before the callbacks run, so one that calls fetch() starts a new fetch and
  // does not alter the list being walked.
  auto waiting = std::move(_waiting);
  _waiting.clear();
  for (auto& done : waiting)
    if (done) done(status);
}

void RemoteConfig::fetchAndActivate(std::function<void(bool)> done) {
  fetch(_options.minimumFetchInterval, [this, alive = _alive, done = std::move(done)](TaskStatus status) {
    if (!*alive) return;
    // True means the active values changed, not just that the fetch worked. A fetch answered from
    // the cache can still give true if those values had not been activated yet.
    const bool changed = status == TaskStatus::Completed && activate();
    if (done) done(changed);
  });
}

bool RemoteConfig::activate() {
  // An empty fetched set is not activated, so the current values stay in force.
  if (_fetched.empty() || _fetched == _active) return false;
  _active = _fetched;
  save("rc.active", toJson(_active));
  return true;
}

bool RemoteConfig::getBoolean(const std::string& key) const {
  std::string v;
  // An active value hides the default for the same key. A key in neither map leaves v empty, which
  // reads as false.
  if (auto a = _active.find(key); a != _active.end())
    v = a->second;
  else if (auto d = _defaults.find(key); d != _defaults.end())
    v = d->second;
  // Lowercasing lets defaults be written as "Yes" or "ON". Text outside the list, such as "2" or "
  // true", is false.
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return v == "true" || v == "1" || v == "yes" || v == "on" || v == "t" || v == "y";
}

std::vector<std::string> RemoteConfig::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : _defaults) out.push_back(k);
  // Skipping keys that have a default lists each key once: defaults a and c with active b and c
  // give a, b, c after the sort.
  for (const auto& [k, v] : _active)
    if (!_defaults.count(k)) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> RemoteConfig::keysWithPrefix(const std::string& prefix) const {
  std::vector<std::string> out;
  for (auto& k : keys())
    if (k.rfind(prefix, 0) == 0) out.push_back(k);
  return out;
}

}  // namespace tc::services
