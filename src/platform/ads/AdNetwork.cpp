/*
 * Simulates an advertising network inside the program: loads are decided locally, ads are drawn on
 * screen, and their events are fired from a timer queue. One Network object holds the settings,
 * timers, random generator and the open full-screen ad. AdNetwork::beginFrame drives it all;
 * without it no load finishes and no countdown moves. Banner and full-screen ads keep their data
 * in a shared State, and queued callbacks hold only weak references to it, so an ad may be dropped
 * while calls are still waiting.
 */
#include <cmath>

#include "platform/ads/Network.h"
#include "platform/net/Net.h"
#include "platform/time/Time.h"

namespace tc::ads {
namespace detail {

Network& network() {
  static Network n;
  return n;
}

// A clock in the settings replaces real time for timers, countdowns and the frequency cap alike.
double now() {
  const Network& n = network();
  return n.settings.clock ? n.settings.clock() : Time::realtimeSinceStartup();
}

// The call is only queued, even with a delay of 0; it runs from beginFrame, never inside the
// caller.
void after(double delay, std::function<void()> fn) { network().timers.push_back({now() + delay, std::move(fn)}); }

// Returns the reason a load fails, or nothing when it succeeds. The random draw comes last, so
// earlier refusals do not advance the generator. The draw lies in 0 up to but not including 1: a
// fill rate of 1 always fills and 0 never does.
std::optional<AdError> loadOutcome(const std::string& unitId) {
  Network& n = network();
  if (!n.settings.enabled) return AdError{0, "Advertising is switched off"};
  if (unitId.empty()) return AdError{1, "Invalid request: the ad unit identifier is empty"};
  if (!net::internetReachable()) return AdError{2, "Network error: no internet connection"};
  std::uniform_real_distribution<double> draw(0, 1);
  if (draw(n.rng) >= n.settings.fillRate) return AdError{3, "No fill: no ad to show for this request"};
  return std::nullopt;
}

// Made on first use and made again if the earlier canvas is gone.
GameObject* canvas() {
  Network& n = network();
  if (!n.canvas) {
    ui::Canvas* c = ui::createCanvas("AdNetwork", 1000);
    dontDestroyOnLoad(&c->gameObject());
    n.canvas = &c->gameObject();
  }
  return n.canvas.get();
}

// Calls a copy: the handler may destroy the ad (and so itself) while it runs.
template <class Fn, class... A>
void fire(const Fn& fn, A&&... args) {
  if (!fn) return;
  Fn copy = fn;
  copy(std::forward<A>(args)...);
}

ResponseInfo respond(int creativeIndex) {
  Network& n = network();
  return {"house-" + std::to_string(n.nextResponse++), creative(creativeIndex).title};
}

}  // namespace detail

using namespace detail;

const char* toString(AppState state) { return state == AppState::Background ? "Background" : "Foreground"; }

std::string AdError::toString() const {
  return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: local house network";
}

std::string ResponseInfo::toString() const {
  if (responseId.empty()) return "";
  return "{ Response ID: " + responseId + ", Adapter: local house network, Creative: " + creative + " }";
}

// ---- MobileAds -------------------------------------------------------------------

void MobileAds::initialize(std::function<void()> done) {
  after(0, [done = std::move(done)] {
    if (done) done();
  });
}

// Reseeding restarts the random sequence, so the same seed and the same loads give the same fills.
void MobileAds::configure(NetworkSettings settings) {
  network().settings = std::move(settings);
  network().rng.seed(network().settings.seed);
}

const NetworkSettings& MobileAds::settings() { return network().settings; }

std::string MobileAds::testUnitId(Format format) {
  switch (format) {
    case Format::Banner:
      return "house-test/banner";
    case Format::Interstitial:
      return "house-test/interstitial";
    case Format::Rewarded:
      return "house-test/rewarded";
    case Format::AppOpen:
      return "house-test/app-open";
  }
  return "";
}

// The network holds the open ad weakly, so this turns false on close and also when the ad's state
// is released.
bool MobileAds::fullScreenOpen() { return !network().open.expired(); }
double MobileAds::lastFullScreenClose() { return network().lastClose; }

// The returned number is the key that removeAppStateListener needs.
int MobileAds::addAppStateListener(std::function<void(AppState)> listener) {
  Network& n = network();
  n.appListeners[n.nextListener] = std::move(listener);
  return n.nextListener++;
}

void MobileAds::removeAppStateListener(int id) { network().appListeners.erase(id); }

// Settings are set aside and put back, while timers, listeners and counters start afresh.
// Callbacks still queued are discarded without being called.
void MobileAds::reset() {
  Network& n = network();
  if (n.canvas) destroy(n.canvas.get());
  NetworkSettings keep = std::move(n.settings);
  n = Network{};
  configure(std::move(keep));
}

// ---- Banner views ------------------------------------------------------------------

struct BannerView::State {
  std::string unitId;
  AdSize size;
  AdPosition position;
  BannerEvents* events = nullptr;  // the view's; null once it is gone
  bool visible = true;
  bool loaded = false;
  bool destroyed = false;
  // Belongs to the loaded ad, not to the drawing: hiding and showing the same ad does not count a
  // second impression.
  bool impressionCounted = false;
  // Number of the latest loadAd call; an answer carrying an older number is ignored.
  uint64_t loadSerial = 0;
  int creativeIndex = 0;
  ResponseInfo info;
  Ref<GameObject> element;

  // Brings the screen in line with the flags: the old element always goes, and a new one is drawn
  // only for a loaded, visible, undestroyed banner. Every change of those flags that affects the
  // picture must be followed by this call.
  void redraw(const std::shared_ptr<State>& self) {
    if (element) tc::destroy(element.get());
    element.reset();
    if (destroyed || !visible || !loaded) return;
    // The element belongs to this state, so a click handler holding the state strongly would form
    // a cycle that keeps both alive.
    std::weak_ptr<State> weak = self;
    element = drawBanner(creative(creativeIndex), size, position, [weak] {
      auto s = weak.lock();
      if (s && s->events) fire(s->events->onAdClicked);
    });
    // Reached only when something was drawn, so an ad loaded while hidden is counted at its first
    // show().
    if (!impressionCounted) {
      impressionCounted = true;
      after(0, [weak] {
        auto s = weak.lock();
        if (!s || !s->events || s->destroyed) return;
        fire(s->events->onAdImpressionRecorded);
        // Checked again because the impression handler may have destroyed the view.
        if (s->events)
          fire(s->events->onAdPaid, AdValue{network().settings.paidMicros, network().settings.currencyCode});
      });
    }
  }
};

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position) : _state(std::make_shared<State>()) {
  _state->unitId = std::move(unitId);
  _state->size = size;
  _state->position = position;
  _state->events = &events;
}

// The state can outlive the view while a running callback holds it; clearing the pointer keeps
// that callback from reaching the dead view's handlers.
BannerView::~BannerView() {
  destroy();
  _state->events = nullptr;
}

// Of two quick calls only the second is answered: the first carries serial 1, finds 2 in the state
// and returns without an event. A failed load leaves an ad already on display in place.
void BannerView::loadAd() {
  if (_state->destroyed) return;
  const uint64_t serial = ++_state->loadSerial;
  std::weak_ptr<State> weak = _state;
  after(network().settings.loadLatency, [weak, serial] {
    auto s = weak.lock();
    if (!s || s->destroyed || s->loadSerial != serial) return;
    if (auto error = loadOutcome(s->unitId)) {
      if (s->events) fire(s->events->onBannerAdLoadFailed, *error);
      return;
    }
    s->loaded = true;
    // Must come before redraw, which reads it to decide whether to queue the new ad's impression.
    s->impressionCounted = false;
    s->creativeIndex = network().nextCreative++;
    s->info = respond(s->creativeIndex);
    // Drawn before the loaded event, so the handler can already find the element; the impression
    // follows in a later frame.
    s->redraw(s);
    if (s->events) fire(s->events->onBannerAdLoaded);
  });
}

// Before a load finishes this only sets the flag, and the load then draws the banner.
void BannerView::show() {
  if (_state->destroyed || _state->visible) return;
  _state->visible = true;
  _state->redraw(_state);
}

void BannerView::hide() {
  if (_state->destroyed || !_state->visible) return;
  _state->visible = false;
  _state->redraw(_state);
}

// Final: the flag makes redraw remove the element, and later load, show and hide calls return at
// once.
void BannerView::destroy() {
  if (_state->destroyed) return;
  _state->destroyed = true;
  _state->redraw(_state);
}

bool BannerView::isVisible() const { return _state->visible && !_state->destroyed; }
bool BannerView::isLoaded() const { return _state->loaded; }
ResponseInfo BannerView::responseInfo() const { return _state->info; }
GameObject* BannerView::element() const { return _state->element.get(); }

// ---- Full-screen ads ----------------------------------------------------------------

struct FullScreenAd::State {
  Format format = Format::Interstitial;
  int creativeIndex = 0;
  ResponseInfo info;
  FullScreenEvents* events = nullptr;  // the ad's; null once it is gone
  bool destroyed = false;
  bool shown = false;  // a show was accepted (an ad shows once)
  bool showing = false;
  bool rewarded = false;  // the reward was paid
  double openedAt = 0;
  std::function<void(const Reward&)> onReward;
  Ref<GameObject> element;

  // A rewarded ad can be closed no later than the moment its reward is due. With a close delay of
  // 5 and a 30 second reward it can be skipped after 5 seconds; with a delay of 40 it closes after
  // 30.
  double closeAt() const {
    const NetworkSettings& s = network().settings;
    return openedAt + (format == Format::Rewarded ? std::min(s.closeDelay, s.rewardedSeconds) : s.closeDelay);
  }

  // All state is settled before the handler runs. A nested close finds showing false and stops,
  // and canShowAd called from the handler already sees the free slot and the new closing time.
  void close(bool notify) {
    if (!showing) return;
    showing = false;
    if (element) tc::destroy(element.get());
    element.reset();
    network().open.reset();
    network().lastClose = now();
    if (notify && events) fire(events->onAdFullScreenContentClosed);
  }

  // Labels and controls of the open ad, once a frame.
  void frame() {
    if (!showing || !element) return;
    const NetworkSettings& s = network().settings;
    const double t = now();
    Transform& root = element->transform();
    Transform* closeT = root.find("Close");
    Transform* countT = root.find("Countdown");
    Transform* statementT = root.find("Statement");
    auto* count = countT ? countT->gameObject().getComponent<ui::Text>() : nullptr;
    if (format == Format::Rewarded) {
      const double left = openedAt + s.rewardedSeconds - t;
      // The flag is set before the handler is called, so the reward is paid once even if the
      // handler leads back here.
      if (left <= 0 && !rewarded) {
        rewarded = true;
        fire(onReward, Reward{});
        if (!showing) return;  // the reward handler closed it
      }
      // Rounded up, so 4.2 seconds left reads "Reward in 5 s" and the count never shows 0 while
      // time remains.
      if (count) count->text = rewarded ? "" : "Reward in " + std::to_string(int(std::ceil(left))) + " s";
      if (statementT)
        if (auto* st = statementT->gameObject().getComponent<ui::Text>(); st && rewarded)
          st->text = "Reward earned: 1 Reward";
      if (closeT) {
        closeT->gameObject().setActive(t >= closeAt());
        if (auto* label = closeT->find("Text"))
          if (auto* lt = label->gameObject().getComponent<ui::Text>()) lt->text = rewarded ? "Close" : "Skip";
      }
    } else {
      const double left = closeAt() - t;
      if (count) count->text = left > 0 ? "Close in " + std::to_string(int(std::ceil(left))) : "";
      if (closeT) closeT->gameObject().setActive(left <= 0);
    }
  }
};

FullScreenAd::FullScreenAd(std::shared_ptr<State> state) : _state(std::move(state)) { _state->events = &events; }

// Handlers are cut off first, so nothing can call into the ad while it is being torn down.
FullScreenAd::~FullScreenAd() {
  _state->events = nullptr;
  destroy();
}

// The callback receives either an ad or an error. Nothing here keeps the ad, so the callback must
// store the pointer or the ad is destroyed when it returns.
void FullScreenAd::load(Format format, const std::string& unitId, LoadCallback done) {
  after(network().settings.loadLatency, [format, unitId, done = std::move(done)] {
    if (auto error = loadOutcome(unitId)) {
      if (done) done(nullptr, *error);
      return;
    }
    auto state = std::make_shared<State>();
    state->format = format;
    state->creativeIndex = network().nextCreative++;
    state->info = respond(state->creativeIndex);
    auto ad = std::make_shared<FullScreenAd>(state);
    if (done) done(ad, std::nullopt);
  });
}

Format FullScreenAd::format() const { return _state->format; }

// An ad shows once, alone, and only after the frequency cap has run out. With a cap of 60 and the
// last close at 100, 130 is refused and 160 accepted. A negative lastClose skips the cap.
bool FullScreenAd::canShowAd() const {
  const Network& n = network();
  if (_state->destroyed || _state->shown || !n.open.expired()) return false;
  return n.lastClose < 0 || now() - n.lastClose >= n.settings.frequencyCapSeconds;
}

void FullScreenAd::show() { show(nullptr); }

void FullScreenAd::show(std::function<void(const Reward&)> onReward) {
  if (!canShowAd()) {
    const Network& n = network();
    // The tests follow the order of canShowAd, so the message names the first condition that
    // failed.
    AdError error = _state->destroyed ? AdError{4, "The ad was destroyed"}
                    : _state->shown   ? AdError{4, "The ad has already been shown"}
                    : !n.open.expired()
                        ? AdError{5, "Another full-screen ad is open"}
                        : AdError{4, "Frequency cap: the last full-screen ad closed less than " +
                                         std::to_string(int(n.settings.frequencyCapSeconds)) + " s ago"};
    std::weak_ptr<State> weak = _state;
    // Refusal is reported through the queue, so the failure handler does not run inside show().
    after(0, [weak, error] {
      auto s = weak.lock();
      if (s && s->events) fire(s->events->onAdFullScreenContentFailed, error);
    });
    return;
  }
  State& s = *_state;
  s.shown = s.showing = true;
  s.openedAt = now();
  s.onReward = std::move(onReward);
  network().open = _state;
  std::weak_ptr<State> weak = _state;
  const std::string statement =
      s.format == Format::Rewarded
          ? "Watch for " + std::to_string(int(network().settings.rewardedSeconds)) + " s to earn 1 Reward"
          : "";
  s.element = drawFullScreen(
      creative(s.creativeIndex), s.format, statement,
      [weak] {
        auto st = weak.lock();
        if (st && st->events) fire(st->events->onAdClicked);
      },
      [weak] {
        if (auto st = weak.lock()) st->close(true);
      });
  // Fills in the labels and the close control at once instead of leaving them as drawn until the
  // next beginFrame.
  s.frame();
  after(0, [weak] {
    auto st = weak.lock();
    // An ad closed before its next frame sends none of the opening, impression or paid events.
    if (!st || !st->events || !st->showing) return;
    fire(st->events->onAdFullScreenContentOpened);
    if (st->events) fire(st->events->onAdImpressionRecorded);
    if (st->events) fire(st->events->onAdPaid, AdValue{network().settings.paidMicros, network().settings.currencyCode});
  });
}

// Takes an open ad off the screen without the closed event, yet the closing time is still recorded
// and counts toward the frequency cap.
void FullScreenAd::destroy() {
  _state->destroyed = true;
  _state->close(false);
}

bool FullScreenAd::isShowing() const { return _state->showing; }
ResponseInfo FullScreenAd::responseInfo() const { return _state->info; }
Reward FullScreenAd::reward() const { return Reward{}; }
GameObject* FullScreenAd::element() const { return _state->element.get(); }

bool FullScreenAd::closeVisible() const { return _state->showing && now() >= _state->closeAt(); }

// Does nothing until the close delay is over, then takes the same path as the on-screen control.
void FullScreenAd::pressClose() {
  if (!closeVisible()) return;
  auto keep = _state;  // the close handler may let go of this ad
  keep->close(true);
}

void FullScreenAd::pressCreative() {
  auto keep = _state;
  if (_state->showing && _state->events) fire(_state->events->onAdClicked);
}

// ---- The system -----------------------------------------------------------------------

AdNetwork& AdNetwork::instance() {
  static AdNetwork a;
  return a;
}

void AdNetwork::beginFrame() {
  Network& n = network();
  const double t = now();
  // Due calls first, in the order they were made; what they schedule waits for a later frame.
  std::vector<std::function<void()>> due;
  // Due calls are moved out before any of them runs, because a call may add timers and must not
  // change the list during the walk. Order is by creation, not due time: at 2.5, a call due at 2
  // but made first runs before one due at 1.
  for (auto it = n.timers.begin(); it != n.timers.end();) {
    if (it->first <= t) {
      due.push_back(std::move(it->second));
      it = n.timers.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& fn : due) fn();
  // The lock keeps the state alive for the whole frame, even if the reward handler releases the
  // ad.
  if (auto open = n.open.lock()) open->frame();
}

void AdNetwork::applicationPause(bool paused) {
  Network& n = network();
  const AppState state = paused ? AppState::Background : AppState::Foreground;
  // A repeated report of the same state is dropped, so listeners hear only changes.
  if (state == n.appState) return;
  n.appState = state;
  // Walks a copy, so a listener may add or remove listeners. One removed during the pass is still
  // called this time.
  auto listeners = n.appListeners;
  for (auto& [id, fn] : listeners)
    if (fn) fn(state);
}

}  // namespace tc::ads
