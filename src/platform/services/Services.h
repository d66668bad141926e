#pragma once
// The game's platform services: remote configuration, analytics, the bridge to
// native classes and its ANRSupervisor watchdog.
//
// Threads: everything here is called on the main thread. Network replies come
// back through net::pump(); the services' own later completions (a fetch
// answered from the cache, a dependency check) run in services::pump(). The
// ServicesSystem calls that and the analytics uploader at the start of each
// frame. Only the watchdog runs a thread of its own.
//
// Clocks are injectable: tests move time without sleeping.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/scene/Scene.h"

struct sqlite3;

namespace tc::services {

// Seconds since the Unix epoch.
using Clock = std::function<double()>;
double systemClock();
// The platform's date-time text for a Unix time: local "YYYY-MM-DD HH:MM:SS".
std::string formatTime(double unixSeconds);

// Runs `fn` in the next services::pump() (a completion that must not run inside its caller).
void post(std::function<void()> fn);
size_t pump();

// ---- Remote configuration --------------------------------------------------------

enum class DependencyStatus { Available, UnavailableInvalid, UnavailableOther };
const char* toString(DependencyStatus status);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
// How a fetch task ended: completed (a usable answer), faulted (failure) or cancelled.
enum class TaskStatus { Completed, Faulted, Canceled };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;  // pending until a fetch ends
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
  double throttledEndTime = 0;  // Unix seconds; no fetch reaches the server before it
  double fetchTime = 0;         // Unix seconds of the last successful fetch; 0: none yet
};

// The remote document is a JSON object of booleans, fetched by GET from an
// address (http, https or a file:// for bundled data). Replies:
//   200 with a valid document: success; values wait for activate()
//   304 (the ETag we sent still holds): success with the values we have
//   429: throttled until Retry-After (seconds or an HTTP date; a default when absent)
//   anything unparsable, not an object of booleans, or longer than maxBytes: invalid
//   anything else, or no reply: error
// The activated values and the last fetched document with its ETag are kept in
// "<dataDir>/services.db", so a later start without network keeps them.
class RemoteConfig {
 public:
  struct Options {
    std::string url;
    std::string dataDir;  // empty: nothing is kept between runs
    Clock clock = systemClock;
    size_t maxBytes = 64 * 1024;
    double timeoutSeconds = 10;
    double defaultThrottleSeconds = 60;       // a 429 without Retry-After
    double minimumFetchInterval = 12 * 3600;  // fetchAndActivate's cache expiry
  };
  explicit RemoteConfig(Options options);
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  // Checks the address and the cache; the answer comes in a later pump.
  void checkDependencies(std::function<void(DependencyStatus)> done);
  void setDefaults(const std::map<std::string, std::string>& defaults);

  // Fetches unless a successful fetch is younger than cacheExpirySeconds (then
  // it completes from the cache) or the server throttles us (then it fails as
  // throttled without asking). A fetch asked for while one is in flight joins it.
  void fetch(double cacheExpirySeconds, std::function<void(TaskStatus)> done);
  // fetch(minimumFetchInterval), then activate; `done` says whether values changed.
  void fetchAndActivate(std::function<void(bool)> done = {});
  // Makes the last fetched values the active ones; true when they differ.
  bool activate();
  bool fetchInFlight() const { return !_waiting.empty(); }

  // Active value, else default, else false. "true", "1", "yes", "on" (any case) are true.
  bool getBoolean(const std::string& key) const;
  std::vector<std::string> keys() const;  // active and default keys, sorted
  std::vector<std::string> keysWithPrefix(const std::string& prefix) const;
  ConfigInfo info() const { return _info; }
  const std::string& url() const { return _options.url; }
  double now() const { return _options.clock(); }  // on the clock the info's times use

  // The process-wide instance the game uses; may be null. Not owned.
  static RemoteConfig* current();
  static void setCurrent(RemoteConfig* config);

 private:
  void finish(TaskStatus status);
  void handleReply(int status, const std::string& body, const std::string& etag, const std::string& retryAfter,
                   bool tooLong);
  void save(const std::string& key, const std::string& value);

  Options _options;
  sqlite3* _db = nullptr;
  std::map<std::string, std::string> _defaults, _active, _fetched;
  std::string _etag;
  ConfigInfo _info;
  std::vector<std::function<void(TaskStatus)>> _waiting;  // callers of the fetch in flight
  std::shared_ptr<bool> _alive;                           // replies after destruction are dropped
};

// ---- Analytics -------------------------------------------------------------------

// logEvent appends to a queue in "<dataDir>/services.db" (committed before it
// returns: a killed process loses nothing). When a collector address is set,
// batches are posted in queue order as OTLP logs over HTTP with JSON encoding,
// one log record per event, and removed once the collector accepts them.
// Failures back off exponentially; a batch the collector rejects as malformed
// (4xx other than 408 and 429) is dropped with a warning rather than retried forever.
class Analytics {
 public:
  struct Options {
    std::string dataDir;       // empty: an in-memory queue
    std::string collectorUrl;  // e.g. http://collector:4318/v1/logs; empty: keep queueing
    Clock clock = systemClock;
    std::string appVersion = "1.0";
    size_t batchSize = 100;
    double minBackoff = 5, maxBackoff = 600;  // seconds
    double timeoutSeconds = 10;
  };
  explicit Analytics(Options options);
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // Throws std::invalid_argument for an empty name or one longer than 100
  // bytes, std::runtime_error when the queue cannot be written.
  void logEvent(const std::string& name);
  size_t queued() const;
  // Starts an upload when one is due. Main thread, once a frame.
  void tick();
  bool uploading() const { return _uploading; }
  double nextAttemptTime() const { return _nextAttempt; }
  const std::string& installId() const { return _installId; }
  const std::string& sessionId() const { return _sessionId; }

  static Analytics* current();
  static void setCurrent(Analytics* analytics);

 private:
  std::string body(const std::vector<std::tuple<int64_t, std::string, int64_t>>& rows) const;
  void uploaded(int64_t lastId, int status, const std::string& retryAfter, const std::string& error);

  Options _options;
  sqlite3* _db = nullptr;
  std::string _installId, _sessionId;
  bool _uploading = false;
  double _nextAttempt = 0;
  double _backoff = 0;
  std::shared_ptr<bool> _alive;
};

// Runs services::pump() and the current analytics uploader at step 1 of each frame.
class ServicesSystem : public System {
 public:
  static ServicesSystem& instance();
  void beginFrame() override;
};

// ---- Native classes and the watchdog ----------------------------------------------

// The bridge to native classes by name, with static calls without arguments:
// the desktop stand-in for the bridge to Android classes. A missing class or
// method throws BridgeError at the call.
class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NativeBridge {
 public:
  using StaticMethod = std::function<void()>;
  static void registerClass(const std::string& name, std::map<std::string, StaticMethod> methods);
  static bool hasClass(const std::string& name);
  static void callStatic(const std::string& className, const std::string& method);
};

// Notices a main loop that has not reached its next step for longer than the
// threshold and logs it once per stall, with the frame and what the loop was
// doing. Registered with the bridge as "ANRSupervisor" ("create", "start",
// "generateANROnMainThreadTEST"; the deliberate freeze only in a debug build).
class Watchdog {
 public:
  struct Options {
    double thresholdSeconds = 5;
    double pollSeconds = 0.25;
    std::function<double()> clock;  // seconds, monotonic; default steady clock
  };
  explicit Watchdog(Options options);
  ~Watchdog();  // stops the thread

  // The watching thread; again: nothing. Where there are no threads (a web
  // page) the loop looks at itself at every beat instead, so a stall is
  // reported when the loop comes back from it.
  void start();
  void stop();
  bool running() const { return _thread.joinable() || _checksOnBeat; }
  // The main loop reached a step; `activity` is a literal naming what follows it.
  // `frameStart` counts a new frame.
  void heartbeat(const char* activity, bool frameStart = false);
  // A paused page gets no frames, which is no stall: checks made at beats wait
  // for the resume, and the time starts again from it.
  void applicationPause(bool paused);
  // One look at the loop; true when it reported a new stall. The thread calls
  // it every poll; tests call it with their own clock.
  bool check();
  size_t stallsReported() const { return _reported; }
  double thresholdSeconds() const { return _options.thresholdSeconds; }

  // The instance "create" made, or null.
  static Watchdog* current();
  // Registers "ANRSupervisor" with the bridge; "create" uses these options.
  static void registerSupervisor(Options options);

 private:
  Options _options;
  std::atomic<double> _lastBeat{0};
  std::atomic<const char*> _activity{"starting"};
  std::atomic<uint64_t> _frame{0};
  std::atomic<uint64_t> _beats{0};
  uint64_t _stalledAt = UINT64_MAX;  // beat count of the stall already reported
  std::atomic<size_t> _reported{0};
  std::atomic<bool> _stop{false};
  std::mutex _wakeMutex;
  std::thread _thread;
  bool _checksOnBeat = false;
  bool _asleep = false;  // paused, while checks are made at beats
};

// Beats the current watchdog at each step of the frame.
class WatchdogSystem : public System {
 public:
  static WatchdogSystem& instance();
  void beginFrame() override;
  void physicsStep(float dt) override;
  void animate(float dt) override;
  void tween(float dt) override;
  void render() override;
  void endOfFrame() override;
  void applicationPause(bool paused) override;
};

}  // namespace tc::services
