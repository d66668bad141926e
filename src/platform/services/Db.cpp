/*
 * Opens the services' SQLite store and reads and writes its key-value table. Callers own the
 * handle from open() and hand it back to close(). A null handle is accepted throughout: get()
 * finds nothing and put() returns false, so callers can go on without a store.
 */
#include "platform/services/Db.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/log/Log.h"

namespace tc::services::db {

sqlite3* open(const std::string& dataDir) {
  // An empty dataDir gives a private in-memory database, whose contents vanish on close.
  std::string path = ":memory:";
  if (!dataDir.empty()) {
    std::error_code ec;
    // The error code is not checked here; a missing folder shows up as a failed open below.
    std::filesystem::create_directories(dataDir, ec);
    path = dataDir + "/services.db";
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    log::warning("Cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    // SQLite usually returns a handle even when opening fails, and it must still be closed.
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to two seconds for a lock held by another connection, since each service opens its
  // own to the same file.
  sqlite3_busy_timeout(db, 2000);
  // WAL with synchronous=NORMAL: a commit survives the process being killed.
  const char* schema =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
      " time_ns INTEGER NOT NULL, session TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);";
  char* err = nullptr;
  if (sqlite3_exec(db, schema, nullptr, nullptr, &err) != SQLITE_OK) {
    log::warning("Cannot use " + path + ": " + (err ? err : "unknown error"));
    sqlite3_free(err);
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

void close(sqlite3* db) {
  if (db) sqlite3_close(db);
}

std::optional<std::string> get(sqlite3* db, const std::string& key) {
  if (!db) return std::nullopt;
  sqlite3_stmt* st = nullptr;
  std::optional<std::string> out;
  if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      // The byte count sets the length, so a value with an embedded zero byte comes back whole.
      out = std::string(text ? text : "", size_t(sqlite3_column_bytes(st, 0)));
    }
  }
  // Finalizing also matters for close(): SQLite refuses to close a connection that still has open
  // statements.
  sqlite3_finalize(st);
  return out;
}

bool put(sqlite3* db, const std::string& key, const std::string& value) {
  if (!db) return false;
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  // Insert or overwrite happens in one statement, so no separate lookup is needed.
  if (sqlite3_prepare_v2(db, "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2", -1,
                         &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  if (!ok) log::warning(std::string("Cannot write the services store: ") + sqlite3_errmsg(db));
  return ok;
}

}  // namespace tc::services::db
