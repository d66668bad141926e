/*
 * Detects a stalled main loop by comparing the clock with the time of the last beat.
 * WatchdogSystem's frame steps send beats to the one supervisor instance, once it has been
 * created, and a polling thread calls check() to see how old the last beat is. Beats and checks
 * exchange their data through atomics, while the count of the stall already reported is touched by
 * check() alone. Through the bridge, create must come before start.
 */
#include <chrono>
#include <cstdio>

#include "platform/log/Log.h"
#include "platform/services/Services.h"

namespace tc::services {
namespace {

std::unique_ptr<Watchdog>& supervisor() {
  static std::unique_ptr<Watchdog> w;
  return w;
}

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Watchdog::Watchdog(Options options) : _options(std::move(options)) {
  if (!_options.clock) _options.clock = steadySeconds;
  _lastBeat = _options.clock();
}

Watchdog::~Watchdog() { stop(); }

void Watchdog::start() {
  if (_thread.joinable()) return;
  _stop = false;
  // Time spent between construction and start must not count as a stall.
  _lastBeat = _options.clock();
  _thread = std::thread([this] {
    while (!_stop) {
      check();
      std::this_thread::sleep_for(std::chrono::duration<double>(_options.pollSeconds));
    }
  });
}

void Watchdog::stop() {
  // The sleep is not interrupted, so the join can take about one poll interval.
  _stop = true;
  if (_thread.joinable()) _thread.join();
}

void Watchdog::heartbeat(const char* activity, bool frameStart) {
  _activity = activity;
  // The time is stored before the count goes up, and check() reads them the other way round: when
  // it sees a new count it also sees a time at least as fresh, so an old time is never reported
  // against a new beat.
  _lastBeat = _options.clock();
  if (frameStart) ++_frame;
  ++_beats;
}

bool Watchdog::check() {
  const uint64_t beats = _beats;
  const double stalled = _options.clock() - _lastBeat;
  // With a threshold of 5 and the count at 120, the first poll at 5 s or more reports and stores
  // 120; later polls return false until a beat makes it 121. The initial UINT64_MAX lets a stall
  // before the first beat be reported too.
  if (stalled < _options.thresholdSeconds || beats == _stalledAt) return false;
  _stalledAt = beats;
  ++_reported;
  char line[256];
  std::snprintf(line, sizeof line, "ANRSupervisor: main loop stalled for %.1f s in frame %llu, during %s", stalled,
                static_cast<unsigned long long>(_frame.load()), _activity.load());
  log::warning(line);
  return true;
}

Watchdog* Watchdog::current() { return supervisor().get(); }

void Watchdog::registerSupervisor(Options options) {
  NativeBridge::registerClass("ANRSupervisor", {
                                                   {"create",
                                                    [options] {
                                                      // A second create keeps the existing instance and
                                                      // its options.
                                                      if (!supervisor())
                                                        supervisor() = std::make_unique<Watchdog>(options);
                                                    }},
                                                   {"start",
                                                    [] {
                                                      if (!supervisor())
                                                        throw BridgeError("ANRSupervisor.start before create");
                                                      supervisor()->start();
                                                    }},
                                                   {"generateANROnMainThreadTEST",
                                                    [] {
#ifndef NDEBUG
                                                      // Debug builds only: hold the main thread past the threshold so
                                                      // the watchdog reports it.
                                                      const double hold =
                                                          supervisor() ? supervisor()->thresholdSeconds() + 1 : 6;
                                                      log::info("ANRSupervisor: freezing the main thread for a test");
                                                      std::this_thread::sleep_for(std::chrono::duration<double>(hold));
#else
                                                      log::info(
                                                          "ANRSupervisor: the test freeze exists only in debug "
                                                          "builds");
#endif
                                                    }},
                                               });
}

WatchdogSystem& WatchdogSystem::instance() {
  static WatchdogSystem s;
  return s;
}

namespace {
void beat(const char* activity, bool frameStart = false) {
  // Beats before create are dropped.
  if (Watchdog* w = Watchdog::current()) w->heartbeat(activity, frameStart);
}
}  // namespace

// Only this step passes true, so the frame number goes up once per frame.
void WatchdogSystem::beginFrame() { beat("input, fixed steps and frame updates", true); }
void WatchdogSystem::physicsStep(float) { beat("frame updates and routines"); }
void WatchdogSystem::animate(float) { beat("animation"); }
void WatchdogSystem::tween(float) { beat("tweens and late updates"); }
void WatchdogSystem::render() { beat("rendering"); }
void WatchdogSystem::endOfFrame() { beat("between frames"); }

}  // namespace tc::services
