#pragma once
// Remote switches and analytics for the whole run: installs the defaults,
// fetches and activates the remote values, keeps isDataFetched, and logs the
// game's analytics events.
#include <atomic>
#include <string>
#include <vector>

#include "game/services/RemoteConfigKeys.h"
#include "platform/scene/Scene.h"

namespace tc::services {
enum class TaskStatus;
}

class AdsManager : public tc::Component {
 public:
  static tc::Ref<AdsManager> Instance;

  bool ShowDebugLogs = false;
  std::vector<RemoteConfigKeys> remoteConfigKeys;
  // True: gates follow the keys. False after a fetch failed for an unknown reason.
  std::atomic<bool> isDataFetched{true};
  bool isServiceInitialized = false;

  // The remote gate: a gated action runs when data is not marked fetched or the
  // key is true. With advertising off, or no manager, every gate is closed.
  static bool RemoteGate(const std::string& key);
  // The key's current boolean (active remote value, else its default).
  bool GetBoolean(const std::string& key) const;

  void LogEvent(const std::string& name);
  // Starts a fetch unless one is in flight; FetchComplete runs when it ends.
  void FetchDataAsync();
  void DisplayAllKeys();

  // Retry chain after failed fetches: seconds of real time, doubling.
  static constexpr double kFirstRetry = 30;
  static constexpr double kLastRetry = 3600;
  bool retryScheduled() const { return _retryRoutine != 0; }
  double nextRetryDelay() const { return _retryDelay; }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void InitializeServices();
  void FetchComplete(tc::services::TaskStatus status);
  void scheduleRetry();
  void traceGates() const;
  tc::Routine retryAfter(double seconds);

  double _retryDelay = kFirstRetry;
  uint64_t _retryRoutine = 0;
};
