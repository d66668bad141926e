/*
 * Answers boolean remote switches and keeps their values fetched. Start-up goes through a
 * dependency check, whose callback installs the scene's defaults and begins a fetch; FetchComplete
 * then either activates the values and resets the backoff or, after a failure, may schedule one
 * delayed retry that fetches again. The service callbacks hold a tc::Ref and do nothing when it
 * comes back empty.
 */
#include "game/services/AdsManager.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/ads/Ads.h"
#include "platform/events/Events.h"
#include "platform/log/Log.h"
#include "platform/net/Net.h"
#include "platform/services/Services.h"

using tc::services::LastFetchStatus;
using tc::services::RemoteConfig;
using tc::services::TaskStatus;

tc::Ref<AdsManager> AdsManager::Instance;

bool AdsManager::RemoteGate(const std::string& key) {
  AdsManager* m = Instance.get();
  if (!m || !tc::ads::MobileAds::settings().enabled) return false;
  // The key counts only while isDataFetched is true. With advertising on, a key that defaults to
  // "false" is closed at launch, because the flag starts true, and opens once a fetch has failed
  // with Error.
  return !m->isDataFetched || m->GetBoolean(key);
}

bool AdsManager::GetBoolean(const std::string& key) const {
  // Until the service has the defaults (its dependency check answers a frame
  // later), the scene's defaults answer.
  RemoteConfig* rc = RemoteConfig::current();
  if (rc && isServiceInitialized) return rc->getBoolean(key);
  // The first entry of a name decides, as with the emplace in InitializeServices, so a duplicate
  // key answers the same before and after the service takes over. Only the exact text "true" is
  // true; an unknown key is false.
  for (const auto& k : remoteConfigKeys)
    if (k.name == key) return k.defaultValue == "true";
  return false;
}

void AdsManager::awake() {
  if (!Instance) {
    Instance = this;
  } else if (Instance.get() != this) {
    // A second manager removes its own object and leaves Instance with the first. start and
    // onDestroy compare against Instance, so the duplicate neither sets up the services nor clears
    // the pointer.
    tc::destroy(&gameObject());
    return;
  }
  tc::dontDestroyOnLoad(&transform().root()->gameObject());
}

void AdsManager::start() {
  if (Instance.get() != this) return;
  try {
    // Without a configuration service this throws; isServiceInitialized then stays false and
    // GetBoolean goes on answering from the scene's list.
    InitializeServices();
  } catch (const std::exception& e) {
    if (ShowDebugLogs) tc::log::info(std::string("Exception Generated") + e.what());
  }
}

void AdsManager::onDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void AdsManager::InitializeServices() {
  RemoteConfig* rc = RemoteConfig::current();
  if (!rc) throw std::runtime_error("no remote configuration service");
  tc::Ref<AdsManager> self = this;
  rc->checkDependencies([self](tc::services::DependencyStatus status) {
    AdsManager* m = self.get();
    RemoteConfig* config = RemoteConfig::current();
    if (!m || !config) return;
    if (status != tc::services::DependencyStatus::Available)
      tc::log::error(std::string("Could not resolve all RemoteConfig dependencies: ") + tc::services::toString(status));
    std::map<std::string, std::string> defaults;
    for (const auto& k : m->remoteConfigKeys) defaults.emplace(k.name, k.defaultValue);  // first one wins
    config->setDefaults(defaults);
    tc::log::info("RemoteConfig configured and ready!");
    // Set after setDefaults, because from here on GetBoolean asks the service, and before
    // traceGates, so that the trace shows the service's answers.
    m->isServiceInitialized = true;
    m->traceGates();
    m->FetchDataAsync();
  });
}

void AdsManager::FetchDataAsync() {
  RemoteConfig* rc = RemoteConfig::current();
  if (!rc || rc->fetchInFlight()) return;  // one fetch at a time; its completion decides what follows
  tc::log::info("Fetching data...");
  tc::Ref<AdsManager> self = this;
  // Cache expiry zero: the values always come from the server.
  rc->fetch(0, [self](TaskStatus status) {
    if (AdsManager* m = self.get()) m->FetchComplete(status);
  });
}

void AdsManager::traceGates() const {
  tc::EventTracer t = tc::eventTracer();
  if (!t) return;
  // With --events: what every remote gate answers now, key by key.
  std::string json = "[";
  // The array is flat: a name, its answer, the next name, its answer.
  for (const auto& k : remoteConfigKeys) {
    if (json.size() > 1) json += ", ";
    tc::appendJson(json, std::string_view(k.name));
    json += ", ";
    tc::appendJson(json, RemoteGate(k.name));
  }
  t("AdsManager.Gates", json + "]");
}

void AdsManager::FetchComplete(TaskStatus status) {
  if (status == TaskStatus::Canceled)
    tc::log::info("Fetch canceled.");
  else if (status == TaskStatus::Faulted)
    tc::log::info("Fetch encountered an error.");
  else
    tc::log::info("Fetch completed successfully!");
  RemoteConfig* rc = RemoteConfig::current();
  if (!rc) return;
  const tc::services::ConfigInfo info = rc->info();
  tc::trace("AdsManager.FetchComplete", std::string_view(status == TaskStatus::Completed ? "completed"
                                                         : status == TaskStatus::Faulted ? "faulted"
                                                                                         : "canceled"));
  // The branch follows the service's own record of the last fetch; the status argument only feeds
  // the log and the trace.
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Success: {
      tc::Ref<AdsManager> self = this;
      // The trace waits for the callback, so it shows the gates after the activation attempt.
      rc->fetchAndActivate([self](bool) {
        if (self) self->traceGates();
      });
      isDataFetched = true;
      _retryDelay = kFirstRetry;
      // A retry still waiting is no longer needed. The handle must return to 0, since
      // scheduleRetry starts nothing while it is set.
      if (_retryRoutine) stopRoutine(_retryRoutine);
      _retryRoutine = 0;
      tc::log::info("Remote data loaded and ready (last fetch time " + tc::services::formatTime(info.fetchTime) + ").");
      break;
    }
    case LastFetchStatus::Failure:
      // Only Error clears isDataFetched and so opens the gates; a throttled fetch leaves them as
      // they were.
      switch (info.lastFetchFailureReason) {
        case tc::services::FetchFailureReason::Throttled:
          tc::log::info("Fetch throttled until " + tc::services::formatTime(info.throttledEndTime));
          break;
        case tc::services::FetchFailureReason::Error:
          tc::log::info("Fetch failed for unknown reason");
          isDataFetched = false;
          break;
        case tc::services::FetchFailureReason::Invalid:
          break;
      }
      traceGates();
      // Not at once and not without end: one chain of retries, backing off, past any throttle.
      if (tc::net::internetReachable()) scheduleRetry();
      break;
    case LastFetchStatus::Pending:
      tc::log::info("Latest Fetch call still pending.");
      break;
  }
}

void AdsManager::scheduleRetry() {
  if (_retryRoutine) return;
  double delay = _retryDelay;
  if (RemoteConfig* rc = RemoteConfig::current()) {
    // The throttle can lengthen the wait but not shorten it: with a backoff of 30 s and 100 s of
    // throttle left the wait is 100 s, and the stored backoff still goes from 30 to 60.
    const double throttleLeft = rc->info().throttledEndTime - rc->now();
    delay = std::max(delay, throttleLeft);
  }
  // Successive failures give 30, 60, 120 and so on up to 1920, then 3600 instead of 3840, and stay
  // there.
  _retryDelay = std::min(kLastRetry, _retryDelay * 2);
  _retryRoutine = startRoutine(retryAfter(delay));
}

tc::Routine AdsManager::retryAfter(double seconds) {
  co_await tc::WaitForSecondsRealtime{float(seconds)};
  // Cleared before the fetch, so that its failure can schedule the next retry and its success does
  // not try to stop this routine.
  _retryRoutine = 0;
  FetchDataAsync();
}

void AdsManager::LogEvent(const std::string& name) {
  try {
    tc::services::Analytics* a = tc::services::Analytics::current();
    // Caught just below, so a missing service and an exception from logEvent end the same way:
    // logged, with the caller undisturbed.
    if (!a) throw std::runtime_error("no analytics service");
    a->logEvent(name);
  } catch (const std::exception& e) {
    tc::log::info(std::string("Exception Generated") + e.what());
    return;
  }
  tc::log::info("Logging an Event: " + name);
}

void AdsManager::DisplayAllKeys() {
  RemoteConfig* rc = RemoteConfig::current();
  if (!rc) return;
  // A walk for a debugger's breakpoint: it prints nothing.
  for ([[maybe_unused]] const auto& key : rc->keys()) {
  }
  for ([[maybe_unused]] const auto& key : rc->keysWithPrefix("config_test_s")) {
  }
}
