#pragma once
// The services' SQLite file: "<dataDir>/services.db" (or memory), WAL mode.
// Tables: events (the analytics queue) and kv (remote config cache, install id).
#include <optional>
#include <string>

struct sqlite3;

namespace tc::services::db {

// Opens and creates the tables; null (with a warning) when it cannot.
sqlite3* open(const std::string& dataDir);
void close(sqlite3* db);
std::optional<std::string> get(sqlite3* db, const std::string& key);
bool put(sqlite3* db, const std::string& key, const std::string& value);

}  // namespace tc::services::db
