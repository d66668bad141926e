/*
 * Queues named events in SQLite and uploads them in batches to a collector as OpenTelemetry log
 * records in JSON. logEvent() only writes a row; tick(), which has to be called repeatedly, sends
 * the oldest rows when no upload is running, and uploaded() deletes them or schedules another try.
 * Rows stay in the table until a reply settles them, so events in a file-backed queue outlive a
 * restart. A batch whose reply was lost is sent again, so the collector can see an event twice.
 */
#include <sqlite3.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <random>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/events/Events.h"
#include "platform/log/Log.h"
#include "platform/net/Net.h"
#include "platform/services/Db.h"
#include "platform/services/Services.h"

namespace tc::services {
namespace {

Analytics* gCurrent = nullptr;

std::string randomHex(size_t bytes) {
  std::random_device rd;
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    // One random byte becomes two hex digits, so randomHex(16) returns 32 characters.
    const unsigned b = rd() & 0xff;
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

nlohmann::json attribute(const std::string& key, const std::string& value) {
  return {{"key", key}, {"value", {{"stringValue", value}}}};
}

}  // namespace

Analytics::Analytics(Options options) : _options(std::move(options)), _alive(std::make_shared<bool>(true)) {
  _db = db::open(_options.dataDir);
  // The install id is stored and reused on later starts, while the session id is new for each
  // object. If the store could not be opened, get() yields nothing and the install id lasts only
  // as long as this object.
  _installId = db::get(_db, "analytics.install_id").value_or("");
  if (_installId.empty()) {
    _installId = randomHex(16);
    db::put(_db, "analytics.install_id", _installId);
  }
  _sessionId = randomHex(8);
}

Analytics::~Analytics() {
  *_alive = false;
  // Clears the global only if it still points here, so destroying an old instance does not unset
  // its replacement.
  if (gCurrent == this) gCurrent = nullptr;
  db::close(_db);
}

Analytics* Analytics::current() { return gCurrent; }
void Analytics::setCurrent(Analytics* analytics) { gCurrent = analytics; }

// Throws on a bad name, a closed queue or a failed insert, so callers must be ready for
// exceptions. The length limit counts bytes, not characters.
void Analytics::logEvent(const std::string& name) {
  if (name.empty() || name.size() > 100) throw std::invalid_argument("event name must be 1 to 100 bytes long");
  if (!_db) throw std::runtime_error("the analytics queue is not open");
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(_db, "INSERT INTO events(name, time_ns, session) VALUES(?1, ?2, ?3)", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    // The clock gives seconds: 1.5 is stored as 1500000000.
    const auto ns = int64_t(std::llround(_options.clock() * 1e9));
    sqlite3_bind_text(st, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, ns);
    sqlite3_bind_text(st, 3, _sessionId.c_str(), int(_sessionId.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
  }
  sqlite3_finalize(st);
  // A failed prepare leaves its own error code in rc, so this one test covers both the prepare and
  // the step.
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("cannot queue the event: ") + sqlite3_errmsg(_db));
}

// Returns 0 both for an empty queue and when the count cannot be read.
size_t Analytics::queued() const {
  if (!_db) return 0;
  sqlite3_stmt* st = nullptr;
  size_t n = 0;
  if (sqlite3_prepare_v2(_db, "SELECT COUNT(*) FROM events", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = size_t(sqlite3_column_int64(st, 0));
  sqlite3_finalize(st);
  return n;
}

std::string Analytics::body(const std::vector<std::tuple<int64_t, std::string, int64_t>>& rows) const {
  nlohmann::json records = nlohmann::json::array();
  for (const auto& [id, name, ns] : rows) {
    records.push_back({
        {"timeUnixNano", std::to_string(ns)},
        {"observedTimeUnixNano", std::to_string(ns)},
        {"severityNumber", 9},
        {"severityText", "INFO"},
        {"body", {{"stringValue", name}}},
        {"attributes",
         {attribute("event.name", name),
          attribute("session.id", _sessionId),
          {{"key", "event.sequence"}, {"value", {{"intValue", std::to_string(id)}}}}}},
    });
  }
  // One resource and one scope wrap the whole batch. The extra brace levels matter: they make
  // resourceLogs and scopeLogs arrays of one object instead of plain objects.
  nlohmann::json doc = {
      {"resourceLogs",
       {{{"resource",
          {{"attributes",
            {attribute("service.name", app::applicationId()), attribute("service.version", _options.appVersion),
             attribute("service.instance.id", _installId)}}}},
         {"scopeLogs", {{{"scope", {{"name", "topcorner.analytics"}}}, {"logRecords", records}}}}}}}};
  return doc.dump();
}

void Analytics::tick() {
  if (_options.collectorUrl.empty() || _uploading || !_db) return;
  const double now = _options.clock();
  // _nextAttempt holds back retries after a failure; being offline leaves the queue and the
  // backoff untouched.
  if (now < _nextAttempt || !net::internetReachable()) return;
  std::vector<std::tuple<int64_t, std::string, int64_t>> rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(_db, "SELECT id, name, time_ns FROM events ORDER BY id LIMIT ?1", -1, &st, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_int64(st, 1, int64_t(_options.batchSize));
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      rows.emplace_back(sqlite3_column_int64(st, 0), text ? text : "", sqlite3_column_int64(st, 2));
    }
  }
  sqlite3_finalize(st);
  if (rows.empty()) return;
  net::Request request;
  request.method = "POST";
  request.url = _options.collectorUrl;
  request.contentType = "application/json";
  request.body = body(rows);
  request.timeoutSeconds = _options.timeoutSeconds;
  _uploading = true;
  // Rows are read in id order and AUTOINCREMENT does not reuse ids, so the last id marks the whole
  // batch. If ids 5 to 9 are sent and 10 is logged meanwhile, deleting up to 9 leaves 10 queued.
  const int64_t lastId = std::get<0>(rows.back());
  const int count = int(rows.size());
  // The callback can outlive this object. It shares ownership of the alive flag and must check it
  // before touching any member.
  net::send(std::move(request), [this, alive = _alive, lastId, count](const net::Response& r) {
    trace("Analytics.Batch", count, r.status);  // with --events: each batch and the collector's answer
    if (*alive) uploaded(lastId, r.status, r.header("retry-after"), r.error);
  });
}

void Analytics::uploaded(int64_t lastId, int status, const std::string& retryAfterValue, const std::string& error) {
  _uploading = false;
  const double now = _options.clock();
  const bool accepted = status >= 200 && status < 300;
  // Status 0 stands for no HTTP answer. Other refusals, such as 400, would fail again with the
  // same body, so that batch is dropped to let later events through.
  const bool retry = status == 0 || status == 408 || status == 429 || status >= 500;
  if (accepted || !retry) {
    if (!accepted)
      log::warning("Analytics collector rejected a batch with status " + std::to_string(status) + "; dropped");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(_db, "DELETE FROM events WHERE id <= ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_int64(st, 1, lastId);
      sqlite3_step(st);
    }
    sqlite3_finalize(st);
    _backoff = 0;
    // The next tick() may send the following batch at once, so a long queue drains without added
    // waits.
    _nextAttempt = now;
    return;
  }
  // With minBackoff 10 and maxBackoff 60, repeated failures wait 10, 20, 40, 60 and then stay at
  // 60 seconds.
  _backoff = _backoff > 0 ? std::min(_options.maxBackoff, _backoff * 2) : _options.minBackoff;
  double wait = _backoff;
  // Only a Retry-After in whole seconds is used. It can lengthen the wait but not beyond
  // maxBackoff: with a backoff of 20 and a limit of 60, a value of 45 gives 45 and 300 gives 60.
  if (!retryAfterValue.empty() &&
      std::all_of(retryAfterValue.begin(), retryAfterValue.end(), [](unsigned char c) { return std::isdigit(c); }))
    wait = std::max(wait, std::min(_options.maxBackoff, std::strtod(retryAfterValue.c_str(), nullptr)));
  _nextAttempt = now + wait;
  log::info("Analytics upload failed (" + (status ? "status " + std::to_string(status) : error) + "); next try in " +
            std::to_string(int(std::ceil(wait))) + " s");
}

}  // namespace tc::services
