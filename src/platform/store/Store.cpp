#include "platform/store/Store.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>
#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/log/Log.h"
#include "platform/store/Persist.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

enum Kind { kInt = 0, kFloat = 1 };  // the `kind` column

Settings* gCurrent = nullptr;

// ms: how long pausing and quitting wait out another process's lock, and opening
// (which is on the way to the first frame) waits out its commit.
constexpr int kWaitMs = 1000, kOpenWaitMs = 50;

// A path as the path part of a file: URI.
std::string uriPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Steps once and resets, so every path leaves the statement reusable.
int run(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc;
}

// Runs one statement; `first` gets the first column of the first row.
int query(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  bool firstRow = true;
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && firstRow) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      *first = text ? text : "";
    }
    firstRow = false;
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int toInt(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  return int(f);
}

// Same type and same bits: NaN equals itself, 0 and -0 differ.
template <class T>
bool same(const std::variant<int, float>& a, T b) {
  auto p = std::get_if<T>(&a);
  if constexpr (std::is_same_v<T, float>)
    return p && std::bit_cast<std::uint32_t>(*p) == std::bit_cast<std::uint32_t>(b);
  else
    return p && *p == b;
}

// One row of the table; false when it is not something we wrote.
bool readRow(sqlite3_stmt* row, std::string& key, std::variant<int, float>& v) {
  // Types first: reading a column as another type converts it.
  int keyType = sqlite3_column_type(row, 0), ivalType = sqlite3_column_type(row, 2),
      fvalType = sqlite3_column_type(row, 3);
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
  key.assign(text ? text : "", sqlite3_column_bytes(row, 0));
  if (keyType != SQLITE_TEXT) return false;
  switch (sqlite3_column_int(row, 1)) {
    case kInt: {
      sqlite3_int64 i = sqlite3_column_int64(row, 2);
      if (ivalType != SQLITE_INTEGER || i < INT_MIN || i > INT_MAX) return false;
      v = int(i);
      return true;
    }
    case kFloat:
      if (fvalType == SQLITE_NULL)
        v = NAN;  // SQLite stores a NaN as NULL
      else if (fvalType == SQLITE_FLOAT || fvalType == SQLITE_INTEGER)
        v = float(sqlite3_column_double(row, 3));
      else
        return false;
      return true;
  }
  return false;
}

}  // namespace

Settings::Settings(const std::string& dataDir) : _path((fs::path(dataDir) / "settings.db").string()) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);  // a failure shows up when opening
  std::string why;
  int rc = open(why);
  if (rc == SQLITE_OK) return;
  close();
  _cache.clear();
  // Only a file SQLite itself calls broken is moved aside; anything else (read-only,
  // locked, an I/O error, a -shm we may not write, a table not like ours) may still
  // hold the player's progress, so it is read if it can be and left as it is.
  const int primary = rc & 0xff;
  if ((primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) && fs::is_regular_file(fs::symlink_status(_path, ec))) {
    std::string aside = _path + ".corrupt-" + std::to_string(std::time(nullptr));
    if (std::rename(_path.c_str(), aside.c_str()) == 0) {
      // When still there: closing drops a WAL that SQLite could read, or ignore.
      for (const char* suffix : {"-wal", "-shm"}) std::rename((_path + suffix).c_str(), (aside + suffix).c_str());
      log::warning("settings: " + _path + " is unusable (" + why + "); moved it to " + aside + " and started fresh");
      if ((rc = open(why)) == SQLITE_OK) return;
      close();
      _cache.clear();
    }
  }
  if (copyReadOnly())
    log::warning("settings: cannot write " + _path + " (" + why + "); playing with its " +
                 std::to_string(_cache.size()) + " values, changes will not be saved");
  else
    log::warning("settings: cannot open " + _path + " (" + why + "); settings will not be saved");
}

bool Settings::copyReadOnly() {
  if (!fs::is_regular_file(_path)) return false;
  // Read-only first; "immutable" also gets past a -shm we may not touch (it
  // misses what sits uncheckpointed in the WAL, which is the best there is).
  for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + uriPath(_path) + mode;
    bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    std::string why;
    ok = ok && loadRows(db, why) == SQLITE_OK;
    sqlite3_close_v2(db);
    if (ok) return true;
    _cache.clear();
  }
  return false;
}

int Settings::loadRows(sqlite3* db, std::string& why) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval FROM settings", -1, &select, nullptr);
  std::string key;
  Value v;
  while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    if (readRow(select, key, v))
      _cache[key] = v;
    else  // one odd row costs that key, not the rest of the store
      log::warning("settings: skipped the row for key " + log::quote(key, 64) + " in " + _path +
                   ": not an int or float we wrote");
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  if (rc != SQLITE_OK) why = std::string("read: ") + sqlite3_errmsg(db);
  sqlite3_finalize(select);
  return rc;
}

Settings::~Settings() {
  commit(true);
  close();
  if (gCurrent == this) gCurrent = nullptr;
}

int Settings::open(std::string& why) {
  auto fail = [&](int rc, const std::string& what) {
    why = what + ": " + (_db && sqlite3_errcode(_db) != SQLITE_OK ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
    return rc;
  };
  int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "open");
  if (sqlite3_db_readonly(_db, "main") == 1) return fail(SQLITE_READONLY, "open");
  // Opening may wait out another process's commit; commit() sets its own wait.
  sqlite3_busy_timeout(_db, kOpenWaitMs);

  // Checks come before anything that writes (the table is only created when
  // missing), so a rejected file is moved aside exactly as it was found.
  std::string check;
  if ((rc = query(_db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "check");
  if (check != "ok") {
    why = "check: " + check;
    return SQLITE_CORRUPT;
  }
  rc = query(_db,
             "CREATE TABLE IF NOT EXISTS settings("
             "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, fval REAL)");
  if (rc != SQLITE_OK) return fail(rc, "create");

  if ((rc = loadRows(_db, why)) != SQLITE_OK) return rc;

  // Preparing the upsert also proves `key` is unique, which the cache relies on.
  const char* upsert =
      "INSERT INTO settings(key, kind, ival, fval) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, fval = excluded.fval";
  if ((rc = sqlite3_prepare_v2(_db, upsert, -1, &_upsert, nullptr)) != SQLITE_OK) return fail(rc, "prepare");

  // NORMAL is enough in WAL mode: a commit survives the process being killed,
  // only a power cut can lose the last frames, and commits stay off the disk's fsync.
  std::string mode;
  if ((rc = query(_db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc, "journal");
  if (mode != "wal") log::warning("settings: " + _path + " runs without WAL (journal mode " + mode + ")");
  if ((rc = query(_db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, "synchronous");
  if ((rc = sqlite3_prepare_v2(_db, "BEGIN IMMEDIATE", -1, &_begin, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_prepare_v2(_db, "COMMIT", -1, &_end, nullptr)) != SQLITE_OK)
    return fail(rc, "prepare");
  // An empty write proves the file takes writes (a -shm we may only read opens
  // fine and refuses every commit). Another process writing now is no proof of anything.
  if ((rc = run(_begin)) == SQLITE_DONE) rc = run(_end);
  if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) return fail(rc, "write");
  return SQLITE_OK;
}

void Settings::close() {
  for (sqlite3_stmt** stmt : {&_upsert, &_begin, &_end}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close_v2(_db);
  _db = nullptr;
}

int Settings::getInt(const std::string& key) const {
  auto it = _cache.find(key);
  if (it == _cache.end()) return 0;
  if (auto f = std::get_if<float>(&it->second)) return toInt(*f);
  return std::get<int>(it->second);
}

float Settings::getFloat(const std::string& key) const {
  auto it = _cache.find(key);
  if (it == _cache.end()) return 0.0f;
  if (auto i = std::get_if<int>(&it->second)) return float(*i);
  return std::get<float>(it->second);
}

void Settings::setInt(const std::string& key, int v) {
  auto [it, added] = _cache.try_emplace(key, v);
  if (!added && same(it->second, v)) return;
  it->second = v;
  _pending.insert(key);
}

void Settings::setFloat(const std::string& key, float v) {
  auto [it, added] = _cache.try_emplace(key, v);
  if (!added && same(it->second, v)) return;
  it->second = v;
  _pending.insert(key);
}

void Settings::commit(bool wait) {
  if (_pending.empty()) return;
  if (!_db) {  // in memory only, already warned at open
    _pending.clear();
    return;
  }
  // A frame never waits for another process's write lock: the changes stay
  // pending for a later frame. Pause and quit wait, since there may be no later frame.
  sqlite3_busy_timeout(_db, wait ? kWaitMs : 0);
  bool ok = run(_begin) == SQLITE_DONE;
  for (auto it = _pending.begin(); ok && it != _pending.end(); ++it) {
    const Value& v = _cache.at(*it);
    sqlite3_bind_text(_upsert, 1, it->data(), int(it->size()), SQLITE_STATIC);
    if (auto i = std::get_if<int>(&v)) {
      sqlite3_bind_int(_upsert, 2, kInt);
      sqlite3_bind_int(_upsert, 3, *i);
      sqlite3_bind_null(_upsert, 4);
    } else {
      sqlite3_bind_int(_upsert, 2, kFloat);
      sqlite3_bind_null(_upsert, 3);
      sqlite3_bind_double(_upsert, 4, std::get<float>(v));
    }
    ok = run(_upsert) == SQLITE_DONE;
  }
  sqlite3_clear_bindings(_upsert);  // the key was bound without a copy
  ok = ok && run(_end) == SQLITE_DONE;
  if (ok) {
    _pending.clear();
    _commitFailing = false;
    detail::persistDataFolder();
    return;
  }
  std::string why = sqlite3_errmsg(_db);
  if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  if (!_commitFailing) log::warning("settings: cannot save to " + _path + " (" + why + "); will retry");
  _commitFailing = true;
}

std::string Settings::defaultDataDir() {
  // The platform's own place for an app's writable data (created if missing):
  // ~/.local/share/topcorner on a desktop, the app's internal storage on a phone.
#if defined(__linux__) && !defined(__ANDROID__)
  // SDL takes $XDG_DATA_HOME as it is; the XDG rules say an empty or relative
  // one is to be ignored, and then the home folder's default stands.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] != '/') unsetenv("XDG_DATA_HOME");
#endif
  char* pref = SDL_GetPrefPath(nullptr, "topcorner");
  if (!pref) {
    log::warning(std::string("settings: no data folder from the platform (") + SDL_GetError() + "), using .");
    return ".";
  }
  std::string dir(pref);
  SDL_free(pref);
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

Settings* Settings::current() { return gCurrent; }
void Settings::setCurrent(Settings* settings) { gCurrent = settings; }

}  // namespace tc
