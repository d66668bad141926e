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
  // Opens (creating when needed) "<dataDir>/settings.db". A file that cannot
  // be read as our store is moved aside to "settings.db.corrupt-<unix seconds>"
  // (with its -wal/-shm) and a fresh one is started. If even that fails the
  // store lives in memory only. Never throws; problems are logged as warnings.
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
  void commit();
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
// and on application pause and quit.
class SettingsCommit : public System {
 public:
  void endOfFrame() override;
  void applicationPause(bool paused) override;
  void applicationQuit() override;
};

}  // namespace tc
