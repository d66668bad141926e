#pragma once
// The run's services and the three managers that live for the whole run
// (AdsManager, AdsManagerNEW, PreemptANRs).
#include <memory>
#include <string>

namespace tc::services {
class RemoteConfig;
class Analytics;
}  // namespace tc::services

namespace scenes {

// What the services are started with (the app fills it from its command line).
struct ServicesDef {
  bool offline = false;      // no network at all
  bool ads = true;           // false: no advertisement, every gate closed
  std::string configUrl;     // empty: the bundled remote_config.json
  std::string analyticsUrl;  // OTLP/HTTP logs address; empty: events stay queued
  double adLatency = 0.5;    // seconds a house ad takes to load
  double adFill = 1;         // share of ad loads that fill
  double adCap = 30;         // seconds between full-screen ads
  double anrThreshold = 5;   // seconds of a stalled main loop before the watchdog reports
  std::string showAd;        // a format to show once it has loaded (AdShowcase); empty: none
};

// Owns the remote configuration and analytics of a run and makes them current;
// configures the ad network, the network switch and the watchdog bridge.
class ServiceRun {
 public:
  ServiceRun(const ServicesDef& def, const std::string& dataDir);
  ~ServiceRun();  // stops the network first, so no reply arrives into what is gone
  ServiceRun(const ServiceRun&) = delete;
  ServiceRun& operator=(const ServiceRun&) = delete;

 private:
  friend void createServiceManagers();
  // The idle timer with its countdown display, in the scene being built.
  void addIdleCountdown();
  ServicesDef _def;
  std::unique_ptr<tc::services::RemoteConfig> _config;
  std::unique_ptr<tc::services::Analytics> _analytics;
};

// The bundled defaults: "<assets>/remote_config.json".
std::string bundledConfigPath();
// Creates the persistent managers once (again: nothing). The remote keys'
// defaults are read from the bundled remote_config.json, in file order.
void createServiceManagers();
// The idle timer with its countdown display, in the scene being built.
void addIdleCountdown();

}  // namespace scenes
