#pragma once
// The persistent settings store: ints and floats by key, kept in SQLite.
// Reads come from a cache loaded at open; writes only touch the cache until
// commit(), which the engine calls at the end of a frame in which something
// changed, and on pause and quit. Main thread only.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace tc {

class Settings {
 public:
  // Opens (creating when needed) "<dataDir>/settings.db". A file SQLite reports
  // corrupt or not a database is moved aside to "settings.db.corrupt-<unix
  // seconds>" (with its -wal/-shm) and a fresh one is started. A file that
  // cannot be opened for writing (read-only, locked, an unwritable -shm, a
  // table not like ours) is left as it is: its values are copied into memory
  // and changes are not saved. A row of the wrong type is skipped, the rest
  // kept. Never throws; problems are logged as warnings.
  explicit Settings(const std::string& dataDir);
  ~Settings();  // commits
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // 0 when absent. A value stored as the other type is converted; floats
  // become ints by truncation toward zero, clamped to the int range, NaN as 0.
  int getInt(const std::string& key) const;
  float getFloat(const std::string& key) const;
  // Whether the key was ever written (a stored 0 is there; an absent key is not).
  bool has(const std::string& key) const { return _cache.contains(key); }

  // Writing the value (and type) a key already holds changes nothing.
  void setInt(const std::string& key, int v);
  void setFloat(const std::string& key, float v);

  // Writes pending changes in one transaction; no-op when nothing changed.
  // On failure the changes stay pending and are retried by the next commit.
  // Without `wait` a write lock held by another process fails at once (a frame
  // never stalls on it); with it (pause, quit) the commit waits up to a second.
  void commit(bool wait = false);
  bool dirty() const { return !_pending.empty(); }

  // The platform's data folder for the game (SDL_GetPrefPath), created if missing;
  // --data-dir overrides it.
  static std::string defaultDataDir();

  // The process-wide instance the game uses; may be null. Not owned.
  // Destroying the current instance resets it to null.
  static Settings* current();
  static void setCurrent(Settings* settings);

 private:
  using Value = std::variant<int, float>;

  int open(std::string& why);  // an SQLite result code
  int loadRows(sqlite3* db, std::string& why);
  bool copyReadOnly();  // the file's values into the cache, without writing it
  void close();
  void set(const std::string& key, Value v);

  std::string _path;
  sqlite3* _db = nullptr;  // null: in memory only
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _begin = nullptr;
  sqlite3_stmt* _end = nullptr;
  bool _commitFailing = false;  // log a failing disk once, not every frame
  std::unordered_map<std::string, Value> _cache;
  std::unordered_set<std::string> _pending;
};

}  // namespace tc

#include "platform/scene/Scene.h"

namespace tc {

// Commits the current settings at the end of every frame that changed them,
// and on application pause and quit. In a browser, where the data folder lives
// in IndexedDB, each commit and each pause also write the folder there.
class SettingsCommit : public System {
 public:
  void endOfFrame() override;
  void applicationPause(bool paused) override;
  void applicationQuit() override;
};

}  // namespace tc
