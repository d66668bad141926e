/*
 * Tests the settings store against real SQLite files in a temporary directory of its own for each
 * test. The usual pattern is to write through one Settings inside a block, let its destructor
 * commit and close the file, then open a second Settings or a plain SQLite connection to see what
 * reached the disk. Other tests first prepare a damaged, foreign, locked or unwritable file and
 * check the values read, the warnings captured and what became of the file. Two tests fork,
 * because the store must also survive a process that ends without running destructors.
 */
#include "platform/store/Store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Planted as file content, so that a leftover -wal or -shm can later be told from one the new
// store made.
constexpr const char* kStale = "this is not SQLite at all";

void writeFile(const std::string& path, const std::string& bytes) {
  // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
  // the file closed before the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that cannot be opened reads as an empty string, without an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs SQL on a file directly, bypassing the store.
void rawSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  // sqlite3_exec allocates the message when it fails, so it has to be released here; null is
  // accepted.
  sqlite3_free(err);
  sqlite3_close(db);
}

// First column of the first row of a query on its own connection.
std::string rawQuery(const std::string& path, const char* sql, const std::string* bound = nullptr) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  // Stays in place when the query runs but yields nothing, so a missing row looks different from
  // an empty value in a failure message.
  std::string out = "<no row>";
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
    // The length is passed explicitly, so a key is bound whole whatever bytes it contains.
    if (bound) sqlite3_bind_text(stmt, 1, bound->data(), int(bound->size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  } else {
    // The message belongs to the connection, so it is copied before the connection is closed.
    out = std::string("<error: ") + sqlite3_errmsg(db) + ">";
  }
  // The statement goes first, because sqlite3_close refuses a connection that still has one.
  // Finalizing null does nothing.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// The pointers are good only as long as the lines held by the capture are.
std::vector<const log::Line*> warnings(const log::Capture& capture) {
  std::vector<const log::Line*> out;
  for (const auto& line : capture.lines())
    if (line.level == log::Level::Warning) out.push_back(&line);
  return out;
}

// One warning must contain all the parts; parts spread over two warnings do not count.
bool warned(const log::Capture& capture, const std::vector<std::string>& parts) {
  for (const log::Line* line : warnings(capture)) {
    bool all = true;
    for (const auto& part : parts) all = all && line->text.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// Runs `body` in a forked child that leaves through _exit, skipping every destructor.
int inChild(const std::function<void()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  // The raw wait status is returned, so callers take it apart with WIFEXITED and WEXITSTATUS.
  int status = -1;
  waitpid(pid, &status, 0);
  return status;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array, and it holds the final
    // path afterwards.
    char tmpl[] = "/tmp/tc-store-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    _dir = tmpl;
    log::setQuiet(true);
    // The current instance is shared by the whole process, so each test starts without one.
    Settings::setCurrent(nullptr);
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed cleanup here instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }

  std::string dbPath() const { return _dir + "/settings.db"; }

  // Files the store moved aside, by name.
  std::vector<std::string> asideNames() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(_dir)) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("settings.db.corrupt-")) out.push_back(name);
    }
    // Directory order is unspecified; sorting lets callers compare the whole list at once.
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string _dir;
};

TEST_F(StoreTest, AbsentKeysReadZeroAndOpeningCreatesAWalFile) {
  {
    log::Capture capture;
    Settings s(_dir);
    for (const char* key : {"", "volume", "missing.key"}) {
      EXPECT_EQ(s.getInt(key), 0) << key;
      EXPECT_EQ(s.getFloat(key), 0.0f) << key;
      EXPECT_FALSE(s.has(key)) << key;
    }
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(warnings(capture).empty());
  }
  EXPECT_TRUE(fs::is_regular_file(dbPath()));
  // WAL mode is recorded in the database file, so a separate connection still reports it after the
  // store has closed.
  EXPECT_EQ(rawQuery(dbPath(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(rawQuery(dbPath(), "SELECT count(*) FROM settings"), "0");
}

TEST_F(StoreTest, AStoredZeroIsThereAfterReopen) {
  {
    Settings s(_dir);
    // An absent key reads as zero too, so only has() can show that the row was really saved.
    s.setFloat("Volume", 0.0f);
    EXPECT_TRUE(s.has("Volume"));
  }
  Settings again(_dir);
  EXPECT_TRUE(again.has("Volume"));
  EXPECT_FALSE(again.has("volume"));
}

TEST_F(StoreTest, ValuesRoundTripInMemoryAndOnDisk) {
  struct Case {
    const char* key;
    bool isFloat;
    int i;
    float f;
  };
  const Case cases[] = {
      {"int.zero", false, 0, 0},          {"int.one", false, 1, 0},
      {"int.negative", false, -1, 0},     {"int.min", false, INT_MIN, 0},
      {"int.max", false, INT_MAX, 0},     {"float.tenth", true, 0, 0.1f},
      {"float.pi", true, 0, 3.14159274f}, {"float.negative", true, 0, -2.5f},
      {"float.tiny", true, 0, 1e-30f},    {"float.denormal", true, 0, std::numeric_limits<float>::denorm_min()},
      {"float.max", true, 0, FLT_MAX},    {"float.lowest", true, 0, -FLT_MAX},
      {"float.inf", true, 0, kInf},       {"float.-inf", true, 0, -kInf},
      {"float.nan", true, 0, kNaN},
  };
  // Run three times: on pending values, on committed ones still in memory, and on values loaded
  // from the file.
  auto check = [&](const Settings& s, const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " " + when);
      // NaN is unequal to itself, so comparing it with EXPECT_EQ would fail even for a correct
      // value.
      if (!c.isFloat)
        EXPECT_EQ(s.getInt(c.key), c.i);
      else if (std::isnan(c.f))
        EXPECT_TRUE(std::isnan(s.getFloat(c.key)));
      else
        EXPECT_EQ(s.getFloat(c.key), c.f);
    }
  };
  {
    Settings s(_dir);
    for (const Case& c : cases) c.isFloat ? s.setFloat(c.key, c.f) : s.setInt(c.key, c.i);
    check(s, "before commit");
    s.commit();
    check(s, "after commit");
  }
  // Captured before the store opens, so a row rejected during loading would show. NaN is the
  // delicate one, since SQLite turns a NaN bound as a double into NULL.
  log::Capture capture;
  Settings s(_dir);
  check(s, "after reopen");
  EXPECT_TRUE(warnings(capture).empty());
}

TEST_F(StoreTest, KeysAreStoredLiterally) {
  const std::string injection = "it's'); DROP TABLE settings;--";
  const std::vector<std::string> keys = {
      "volume",
      "Volume",
      "volume ",
      injection,
      "x' OR '1'='1",
      "\"double\" quotes; DELETE FROM settings",
      "Ümlaut-ключ-⚽-ゴール",
      "",
      " ",
      "%s%n?1:key",
      "back\\slash",
      std::string("nul\0inside", 10),
      "nul",
      "settings",
      std::string(1000, 'k'),
  };
  {
    Settings s(_dir);
    // Values start at 1, because 0 would look the same as a key that was lost.
    for (size_t i = 0; i < keys.size(); ++i) s.setInt(keys[i], int(i) + 1);
    s.commit();
  }
  Settings s(_dir);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s.getInt(keys[i]), int(i) + 1) << "key #" << i;
  // An equal count means no two keys were merged, such as "nul" with the key that continues after
  // an embedded zero byte, and no SQL inside a key was run.
  EXPECT_EQ(rawQuery(dbPath(), "SELECT count(*) FROM settings"), std::to_string(keys.size()));
  // The injection string is at index 3, so its value is 4. It is bound as a parameter here as
  // well, because its quote would end a literal.
  EXPECT_EQ(rawQuery(dbPath(), "SELECT ival FROM settings WHERE key = ?1", &injection), "4");
}

TEST_F(StoreTest, OverwriteKeepsTheLastValueAndType) {
  struct Write {
    bool isFloat;
    float v;
  };
  struct Case {
    const char* key;
    std::vector<Write> writes;  // the first is committed before the rest
    int wantInt;
    float wantFloat;
  };
  const std::vector<Case> cases = {
      {"int then int", {{false, 5}, {false, 7}}, 7, 7.0f},
      {"int then float", {{false, 5}, {true, 2.5f}}, 2, 2.5f},
      {"float then int", {{true, 2.5f}, {false, -4}}, -4, -4.0f},
      {"float then float", {{true, 1.5f}, {true, -0.25f}}, 0, -0.25f},
      {"back to the first", {{false, 1}, {false, 2}, {false, 1}}, 1, 1.0f},
      {"nan then number", {{true, kNaN}, {true, 3.0f}}, 3, 3.0f},
  };
  auto write = [](Settings& s, const char* key, Write w) {
    // Integers travel through the float field too; the ones in the table are small enough to
    // convert exactly.
    w.isFloat ? s.setFloat(key, w.v) : s.setInt(key, int(w.v));
  };
  auto check = [&](const Settings& s, const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " " + when);
      EXPECT_EQ(s.getInt(c.key), c.wantInt);
      EXPECT_EQ(s.getFloat(c.key), c.wantFloat);
    }
  };
  {
    Settings s(_dir);
    // Committing the first writes makes the later ones replace rows already in the file, not just
    // pending values.
    for (const Case& c : cases) write(s, c.key, c.writes[0]);
    s.commit();
    // The case 1, 2, 1 ends on the value already committed, so it must finish as 1 and not as the
    // 2 in between.
    for (const Case& c : cases)
      for (size_t i = 1; i < c.writes.size(); ++i) write(s, c.key, c.writes[i]);
    check(s, "in memory");
    s.commit();
  }
  Settings s(_dir);
  check(s, "after reopen");
}

TEST_F(StoreTest, ReadingTheOtherTypeConverts) {
  // isFloat picks which of i and f is written; both want fields are then checked, whichever type
  // was stored.
  struct Case {
    const char* key;
    bool isFloat;
    int i;
    float f;
    int wantInt;
    float wantFloat;
  };
  const Case cases[] = {
      {"int 7", false, 7, 0, 7, 7.0f},
      {"int -3", false, -3, 0, -3, -3.0f},
      {"int past float precision", false, 16777217, 0, 16777217, 16777216.0f},
      {"int max", false, INT_MAX, 0, INT_MAX, 2147483648.0f},
      {"float 2.75", true, 0, 2.75f, 2, 2.75f},
      {"float -2.75", true, 0, -2.75f, -2, -2.75f},
      {"float 0.999", true, 0, 0.999f, 0, 0.999f},
      {"float below 2^31", true, 0, 2147483520.0f, 2147483520, 2147483520.0f},
      {"float 1e10", true, 0, 1e10f, INT_MAX, 1e10f},
      {"float -1e10", true, 0, -1e10f, INT_MIN, -1e10f},
      {"float inf", true, 0, kInf, INT_MAX, kInf},
      {"float -inf", true, 0, -kInf, INT_MIN, -kInf},
  };
  // Floats become ints by dropping the fraction, so -2.75 gives -2, and are clamped to the int
  // range, so 1e10 gives INT_MAX. Ints become the nearest float: 16777217 is 2^24 + 1, which a
  // float cannot hold, and reads as 16777216.
  auto check = [&](const Settings& s, const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + " " + when);
      EXPECT_EQ(s.getInt(c.key), c.wantInt);
      EXPECT_EQ(s.getFloat(c.key), c.wantFloat);
    }
  };
  {
    Settings s(_dir);
    for (const Case& c : cases) c.isFloat ? s.setFloat(c.key, c.f) : s.setInt(c.key, c.i);
    // Kept out of the table because check compares with EXPECT_EQ, which a NaN never passes. Its
    // int reading is 0.
    s.setFloat("nan", kNaN);
    check(s, "in memory");
    EXPECT_EQ(s.getInt("nan"), 0);
  }
  Settings s(_dir);
  check(s, "after reopen");
  EXPECT_EQ(s.getInt("nan"), 0);
}

TEST_F(StoreTest, OnlyRealChangesMakeTheStoreDirty) {
  Settings s(_dir);
  EXPECT_FALSE(s.dirty());
  s.setInt("a", 1);
  EXPECT_TRUE(s.dirty());
  s.commit();
  EXPECT_FALSE(s.dirty());

  struct Step {
    const char* what;
    std::function<void()> write;
    bool dirty;
  };
  // The order matters, since each step starts from what the one before it left. The type is part
  // of a value, so 2 followed by 2.0f is a change, while a second NaN is not, although NaN is
  // unequal to itself.
  const std::vector<Step> steps = {
      {"same int again", [&] { s.setInt("a", 1); }, false},
      {"other int", [&] { s.setInt("a", 2); }, true},
      {"same number as float", [&] { s.setFloat("a", 2.0f); }, true},
      {"same float again", [&] { s.setFloat("a", 2.0f); }, false},
      {"nan", [&] { s.setFloat("n", kNaN); }, true},
      {"nan again", [&] { s.setFloat("n", kNaN); }, false},
      {"new key", [&] { s.setInt("b", 5); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.write();
    EXPECT_EQ(s.dirty(), step.dirty);
    // Clears the flag, so the next step's result depends on its own write alone.
    s.commit();
    EXPECT_FALSE(s.dirty());
  }
}

TEST_F(StoreTest, CommitWritesOnlyWhenSomethingChanged) {
  Settings s(_dir);
  s.setInt("a", 1);
  s.commit();

  // data_version moves when another connection commits to the file.
  sqlite3* watcher = nullptr;
  // One connection stays open for the whole test, because data_version values can only be compared
  // within the same connection.
  ASSERT_EQ(sqlite3_open(dbPath().c_str(), &watcher), SQLITE_OK);
  auto version = [&] {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(watcher, "PRAGMA data_version", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    int v = sqlite3_column_int(stmt, 0);
    // Finalizing ends the read, so the next call looks at the file afresh.
    sqlite3_finalize(stmt);
    return v;
  };
  int before = version();
  // Two commits that must not touch the file: one with nothing set, and one after setting the
  // value already held.
  s.commit();
  s.setInt("a", 1);
  s.commit();
  EXPECT_EQ(version(), before) << "a commit with nothing changed wrote to the file";
  s.setInt("a", 2);
  s.commit();
  EXPECT_NE(version(), before) << "a real change was not written";
  sqlite3_close(watcher);
}

TEST_F(StoreTest, CommittedAndDestroyedValuesSurviveReopen) {
  {
    Settings s(_dir);
    s.setInt("committed", 11);
    s.setFloat("committed.f", 0.75f);
    s.commit();
    s.setInt("at.destruction", 12);  // the destructor commits
  }
  Settings s(_dir);
  EXPECT_EQ(s.getInt("committed"), 11);
  EXPECT_EQ(s.getFloat("committed.f"), 0.75f);
  EXPECT_EQ(s.getInt("at.destruction"), 12);
  // Loading rows from the file does not count as a change.
  EXPECT_FALSE(s.dirty());
}

TEST_F(StoreTest, UncommittedValuesDieWithTheProcess) {
  int status = inChild([&] {
    auto* s = new Settings(_dir);  // never deleted: the process dies without committing
    s->setInt("kept", 1);
    s->commit();
    s->setInt("kept", 2);
    s->setInt("lost", 3);
  });
  // Confirms that the child got through all its writes; otherwise the values below would prove
  // nothing.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  log::Capture capture;
  Settings s(_dir);
  // The committed 1 survives without an orderly close, and the pending 2 is gone.
  EXPECT_EQ(s.getInt("kept"), 1);
  EXPECT_EQ(s.getInt("lost"), 0);
  EXPECT_TRUE(warnings(capture).empty());
}

// A child commits frames of N keys, each frame setting all of them to its
// number, and reports every committed frame through a pipe. It is killed
// after the parent has seen `killAfter` frames; the file must then hold one
// whole frame, no older than the last one reported.
TEST_F(StoreTest, SigkillDuringABurstOfCommitsLeavesAWholeFrame) {
  constexpr int kKeys = 16;
  auto key = [](int k) { return "burst." + std::to_string(k); };
  for (int killAfter : {1, 50, 700, 3000}) {
    SCOPED_TRACE("killed after frame " + std::to_string(killAfter));
    // Each round starts with an empty directory, so frames from the round before cannot satisfy
    // the checks.
    fs::remove_all(_dir);
    fs::create_directory(_dir);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // If the test process dies first, the kernel kills the child too, which would otherwise go
      // on committing.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(fds[0]);
      Settings s(_dir);
      for (int frame = 1; frame < 10'000'000; ++frame) {
        for (int k = 0; k < kKeys; ++k) s.setInt(key(k), frame);
        s.commit();
        // Sent only after commit has returned, so a number the parent reads is a frame the file
        // must already hold.
        if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(1);
      }
      // Exit codes 1 and 2 mean the child ended by itself, which the parent's check for death by
      // SIGKILL turns into a failure.
      _exit(2);
    }
    // The parent has to give up its copy of the write end. Otherwise the pipe would never report
    // end of file after the child's death, and the second read loop would hang.
    close(fds[1]);
    // A write this small to a pipe is atomic, so a frame number arrives whole or not at all.
    int last = 0, frame = 0;
    while (last < killAfter && read(fds[0], &frame, sizeof frame) == sizeof frame) last = frame;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // Frames reported before the kill were committed too.
    while (read(fds[0], &frame, sizeof frame) == sizeof frame) last = frame;
    close(fds[0]);

    log::Capture capture;
    Settings s(_dir);
    EXPECT_TRUE(warnings(capture).empty());
    // This may be higher than last, since the kill can fall between a commit and its report. A
    // commit applied only in part would show as keys holding different numbers.
    int held = s.getInt(key(0));
    EXPECT_GE(held, last);
    for (int k = 1; k < kKeys; ++k) EXPECT_EQ(s.getInt(key(k)), held) << key(k);
  }
}

// A store of ours with 400 keys and "volume" at 5.
void filled(const std::string& path) {
  // Kind 0 marks an integer kept in ival. The 20 random bytes, 40 hex digits, make the keys long
  // enough for 400 rows to fill several pages, which the damaged and truncated cases below need.
  rawSql(path,
         "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, fval REAL);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
         "INSERT INTO settings SELECT 'key.' || i || '.' || hex(randomblob(20)), 0, i, NULL FROM n;"
         "INSERT INTO settings VALUES('volume', 0, 5, NULL);");
}

// Only files SQLite itself reports corrupt or not a database.
TEST_F(StoreTest, AnUnusableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const std::string& db)> make;
    std::vector<std::string> companions;  // files beside it that must move with it
  };
  const std::vector<Case> cases = {
      {"garbage bytes", [](const std::string& db) { writeFile(db, std::string(8192, '\x5a')); }, {}},
      // SQLite drops a WAL it cannot read when it closes the file, so nothing is left to move.
      {"garbage with stale wal and shm",
       [](const std::string& db) {
         // The empty suffix is the database file itself.
         for (const char* suffix : {"", "-wal", "-shm"}) writeFile(db + suffix, kStale);
       },
       {}},
      {"text file", [](const std::string& db) { writeFile(db, "volume=5\n"); }, {}},
      {"damaged page",
       [](const std::string& db) {
         filled(db);
         std::string bytes = readFile(db);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Overwrites bytes 4096 to 12287 and leaves the first 4096 with the file header alone, so
         // the file still looks like a database at the start.
         for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = char(i * 37);
         writeFile(db, bytes);
       },
       {}},
      {"truncated",
       [](const std::string& db) {
         filled(db);
         // Keeps the first 4096 bytes and 100 more, so the header describes a larger file than
         // there is.
         fs::resize_file(db, 4096 + 100);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(_dir);
    fs::create_directory(_dir);
    c.make(dbPath());
    const bool isFile = fs::is_regular_file(dbPath());
    const std::string original = isFile ? readFile(dbPath()) : "";

    std::time_t t0 = std::time(nullptr);
    {
      log::Capture capture;
      Settings s(_dir);
      std::time_t t1 = std::time(nullptr);
      EXPECT_EQ(s.getInt("volume"), 0);
      EXPECT_EQ(s.getFloat("volume"), 0.0f);

      std::vector<std::string> expected;
      std::string aside;
      // The name carries the time of the move in whole seconds. t0 and t1 enclose the constructor,
      // so the file is found even if the second changes while it runs.
      for (std::time_t t = t0; t <= t1; ++t) {
        std::string name = "settings.db.corrupt-" + std::to_string(t);
        if (fs::exists(_dir + "/" + name)) aside = name;
      }
      ASSERT_FALSE(aside.empty()) << "nothing named settings.db.corrupt-<now>";
      expected.push_back(aside);
      for (const auto& suffix : c.companions) expected.push_back(aside + suffix);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(asideNames(), expected);
      if (isFile) {
        // not EXPECT_EQ: a failure would print both files
        EXPECT_TRUE(readFile(_dir + "/" + aside) == original) << "the file was changed before moving it aside";
      }
      EXPECT_TRUE(warned(capture, {dbPath(), _dir + "/" + aside}));
      // The new store may have a -wal and -shm of its own, so their existence is no failure; only
      // the planted bytes are.
      for (const char* suffix : {"-wal", "-shm"}) {
        const std::string live = dbPath() + suffix;
        EXPECT_FALSE(fs::exists(live) && readFile(live) == kStale)
            << "a stale " << suffix << " was left for the new store";
      }

      s.setInt("volume", 9);
      s.commit();
    }
    // The replacement must be an ordinary store: it kept the 9, and opening it again gives no
    // warning.
    log::Capture capture;
    Settings s(_dir);
    EXPECT_EQ(s.getInt("volume"), 9);
    EXPECT_TRUE(warnings(capture).empty());
  }
}

TEST_F(StoreTest, ARowOfTheWrongTypeIsSkippedAndTheRestKept) {
  struct Case {
    const char* name;
    const char* row;
  };
  // Each row breaks one rule: kind must be 0 or 1, kind 0 needs an integer within int range in
  // ival (4294967296 is 2^32), and kind 1 needs a number in fval. SQLite accepts them because a
  // column's declared type does not bind its values.
  const Case cases[] = {
      {"unknown kind", "INSERT INTO settings VALUES('odd', 7, 1, 1.0);"},
      {"int kind holding text", "INSERT INTO settings VALUES('odd', 0, 'loud', NULL);"},
      {"int out of range", "INSERT INTO settings VALUES('odd', 0, 4294967296, NULL);"},
      {"float kind holding a blob", "INSERT INTO settings VALUES('odd', 1, NULL, x'00ff');"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(_dir);
    fs::create_directory(_dir);
    filled(dbPath());
    rawSql(dbPath(), c.row);
    {
      log::Capture capture;
      Settings s(_dir);
      EXPECT_EQ(s.getInt("volume"), 5);
      EXPECT_EQ(s.getInt("odd"), 0);
      // One warning for the one bad row; the other 401 rows load silently.
      EXPECT_EQ(warnings(capture).size(), 1u);
      EXPECT_TRUE(warned(capture, {"skipped the row", dbPath()}));
      EXPECT_TRUE(asideNames().empty());
      s.setInt("volume", 9);
      s.commit();
    }
    // 400 generated keys, "volume" and the odd row make 402, so the commit left the skipped row in
    // the file.
    EXPECT_EQ(rawQuery(dbPath(), "SELECT count(*) FROM settings"), "402");
    Settings s(_dir);
    EXPECT_EQ(s.getInt("volume"), 9);
  }
}

TEST_F(StoreTest, AFileThatCannotBeWrittenIsReadAndLeftAsItIs) {
  // Makes a valid store with the class itself; the destructor commits the value and closes the
  // file. The argument can be ignored because dbPath() lies in _dir.
  auto ours = [this](const std::string&) {
    Settings s(_dir);
    s.setInt("volume", 5);
  };
  struct Case {
    const char* name;
    std::function<void(const std::string& db)> make;
    // 0 where no row can be loaded. With two rows for one key the result is 6, the one inserted
    // last.
    int volume;  // what the store reads
    bool skip = false;
  };
  const Case cases[] = {
      {"a table not like ours",
       [](const std::string& db) {
         rawSql(db, "CREATE TABLE settings(name TEXT, value TEXT); INSERT INTO settings VALUES('volume', '5');");
       },
       0},
      {"a key that is not unique",
       [](const std::string& db) {
         rawSql(db,
                "CREATE TABLE settings(key TEXT, kind INTEGER, ival INTEGER, fval REAL);"
                "INSERT INTO settings VALUES('volume', 0, 5, NULL), ('volume', 0, 6, NULL);");
       },
       6},
      {"a -shm it may not open",
       [&](const std::string& db) {
         ours(db);
         // A directory of this name stops SQLite from opening the shared-memory file that it uses
         // for a WAL database.
         fs::create_directory(db + "-shm");
       },
       5},
      {"a read-only file",
       [&](const std::string& db) {
         ours(db);
         fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       5, geteuid() == 0},  // root writes it anyway
      {"a directory in its place",
       [](const std::string& db) {
         fs::create_directory(db);
         for (const char* suffix : {"-wal", "-shm"}) writeFile(db + suffix, kStale);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.skip) continue;
    fs::remove_all(_dir);
    fs::create_directory(_dir);
    c.make(dbPath());
    // A directory has no bytes to compare, so fixed text stands in for it; the later comparison
    // still notices if a file has taken its place.
    const std::string before = fs::is_regular_file(dbPath()) ? readFile(dbPath()) : "<not a file>";
    {
      log::Capture capture;
      Settings s(_dir);
      EXPECT_EQ(s.getInt("volume"), c.volume);
      EXPECT_TRUE(warned(capture, {dbPath(), "will not be saved"}));
      s.setInt("volume", 9);
      s.commit();
      EXPECT_EQ(s.getInt("volume"), 9);  // the game plays on with it
    }
    // Checked after the block, so the commit made by the destructor is covered as well.
    EXPECT_TRUE(asideNames().empty());
    EXPECT_TRUE((fs::is_regular_file(dbPath()) ? readFile(dbPath()) : "<not a file>") == before)
        << "the file was changed";
    // Gives the owner back the rights that the read-only case took away.
    fs::permissions(dbPath(), fs::perms::owner_all, fs::perm_options::add);
  }
}

TEST_F(StoreTest, PauseAndQuitWaitForAnotherProcessesLock) {
  Settings s(_dir);
  s.setInt("volume", 1);
  s.commit();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
  // Takes the write lock at once, without changing anything in the file.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.setInt("volume", 2);
  s.commit();  // a frame's commit does not wait
  EXPECT_TRUE(s.dirty());
  // The other process lets go soon after the game is paused.
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  });
  // Has to outlast the 50 ms for which the lock is still held; giving up at once, like the commit
  // above, would leave the store dirty.
  s.commit(true);
  // The thread uses the other connection, so it must finish before that connection is closed.
  release.join();
  sqlite3_close(other);
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(rawQuery(dbPath(), "SELECT ival FROM settings WHERE key = 'volume'"), "2");
}

TEST_F(StoreTest, AnUnusableDataDirKeepsValuesInMemory) {
  writeFile(_dir + "/file", "a regular file");
  // One path is itself a regular file and the other lies below it, so neither can be made a
  // directory, even by root.
  for (const std::string& dataDir : {_dir + "/file", _dir + "/file/data"}) {
    SCOPED_TRACE(dataDir);
    log::Capture capture;
    {
      Settings s(dataDir);
      EXPECT_TRUE(warned(capture, {dataDir + "/settings.db"}));
      size_t warnedAtOpen = warnings(capture).size();
      s.setInt("volume", 3);
      s.setFloat("gain", 0.5f);
      EXPECT_TRUE(s.dirty());
      for (int frame = 0; frame < 3; ++frame) s.commit();
      // Without a file, a commit still clears the flag and adds no warning, so committing every
      // frame does not fill the log. A locked file is different: there the changes stay pending.
      EXPECT_FALSE(s.dirty());
      EXPECT_EQ(s.getInt("volume"), 3);
      EXPECT_EQ(s.getFloat("gain"), 0.5f);
      EXPECT_EQ(warnings(capture).size(), warnedAtOpen);
    }
    EXPECT_EQ(readFile(_dir + "/file"), "a regular file");
  }
}

TEST_F(StoreTest, AFileInUseByAnotherProcessIsNotMovedAside) {
  // Made with plain SQL, because Settings would switch the file to WAL, where an exclusive
  // transaction does not keep readers out.
  rawSql(dbPath(),
         "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, fval REAL);"
         "INSERT INTO settings VALUES('volume', 0, 5, NULL);");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
  // A rollback-journal file under an exclusive lock cannot even be read.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    log::Capture capture;
    Settings s(_dir);
    EXPECT_TRUE(warned(capture, {dbPath()}));
    EXPECT_TRUE(asideNames().empty());
    s.setInt("volume", 7);  // kept in memory only, must not reach the file
  }
  // The lock is released only after the store is gone, so its destructor also ran while the file
  // was locked.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  log::Capture capture;
  Settings s(_dir);
  // Still the old value: the 7 went away with the store that could not read the file.
  EXPECT_EQ(s.getInt("volume"), 5);
  EXPECT_TRUE(warnings(capture).empty());
}

TEST_F(StoreTest, ALockedFileKeepsChangesPendingUntilACommitSucceeds) {
  Settings s(_dir);
  s.setInt("volume", 1);
  s.commit();

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  log::Capture capture;
  s.setInt("volume", 2);
  s.setInt("music", 4);
  s.commit();
  EXPECT_TRUE(s.dirty());
  // A second failure in a row, which must not add a second warning.
  s.commit();
  EXPECT_EQ(warnings(capture).size(), 1u) << "a failing disk should be reported once, not every frame";
  EXPECT_EQ(s.getInt("volume"), 2);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The first commit after the lock is gone writes both pending keys, though two attempts have
  // failed before it.
  s.commit();
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(rawQuery(dbPath(), "SELECT ival FROM settings WHERE key = 'volume'"), "2");
  EXPECT_EQ(rawQuery(dbPath(), "SELECT ival FROM settings WHERE key = 'music'"), "4");
}

TEST_F(StoreTest, DefaultDataDirFollowsXdgAndIsCreated) {
  struct Env {  // restores a variable when the test ends
    const char* name;
    std::optional<std::string> saved;
    explicit Env(const char* n) : name(n) {
      // saved stays empty for a variable that was not set, so the destructor can tell unset from
      // set to an empty string.
      if (const char* v = std::getenv(n)) saved = v;
    }
    ~Env() { saved ? setenv(name, saved->c_str(), 1) : unsetenv(name); }
    void set(const std::optional<std::string>& v) { v ? setenv(name, v->c_str(), 1) : unsetenv(name); }
  };
  Env home("HOME"), xdg("XDG_DATA_HOME");
  // Keeps the test from creating directories in the real home of whoever runs it.
  home.set(_dir + "/home");
  const std::string fromHome = _dir + "/home/.local/share/topcorner";
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    std::string want;
  };
  // Only an absolute XDG_DATA_HOME is used; unset, empty and relative values all fall back to the
  // path below HOME.
  const Case cases[] = {
      {"xdg set", _dir + "/xdg", _dir + "/xdg/topcorner"},
      {"xdg unset", std::nullopt, fromHome},
      {"xdg empty", "", fromHome},
      {"xdg relative", "relative/share", fromHome},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xdg.set(c.xdg);
    EXPECT_EQ(Settings::defaultDataDir(), c.want);
    // Asking for the path also creates the directory, including missing parents.
    EXPECT_TRUE(fs::is_directory(c.want));
  }
  // The relative value must not have created anything below the working directory either.
  EXPECT_FALSE(fs::exists("relative/share/topcorner"));
}

TEST_F(StoreTest, CurrentIsClearedWhenItsInstanceGoes) {
  EXPECT_EQ(Settings::current(), nullptr);
  Settings a(_dir + "/a");
  Settings::setCurrent(&a);
  EXPECT_EQ(Settings::current(), &a);
  { Settings other(_dir + "/other"); }
  EXPECT_EQ(Settings::current(), &a) << "destroying another instance must not clear it";
  {
    Settings b(_dir + "/b");
    Settings::setCurrent(&b);
    EXPECT_EQ(Settings::current(), &b);
  }
  // The earlier instance a is still alive but does not become current again; the pointer is simply
  // cleared.
  EXPECT_EQ(Settings::current(), nullptr);
}

}  // namespace
}  // namespace tc
