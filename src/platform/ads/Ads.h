#pragma once
// The local advertising network: the operations and events of a mobile ad SDK,
// served with house creatives (features of our own game) drawn by the UI
// toolkit on a canvas above everything else.
//
// Loads take a simulated latency and fill; while offline they fail. A shown
// full-screen ad stays until its close control is pressed (it appears after
// closeDelay; a rewarded ad first counts its reward down). Full-screen ads are
// capped in frequency: inside the cap canShowAd() is false. Every callback is
// called on the main thread, in AdNetwork::beginFrame or in the click that
// caused it. Times are real seconds (the engine's real clock unless a test
// gives another).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Scene.h"

namespace tc::ads {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class Format { Banner, Interstitial, Rewarded, AppOpen };
enum class AppState { Background, Foreground };
const char* toString(AppState state);  // "Background", "Foreground"

// In density-independent units (canvas units of the 1280x720 reference).
struct AdSize {
  int width = 320, height = 50;
  static AdSize banner() { return {320, 50}; }
};

struct AdError {
  int code = 0;  // 0 internal, 1 invalid request, 2 network, 3 no fill, 4 not ready, 5 another ad is open
  std::string message;
  std::string toString() const;
};

struct ResponseInfo {
  std::string responseId;
  std::string creative;  // which house creative
  std::string toString() const;
};

struct AdValue {
  int64_t value = 0;  // micros of the currency
  std::string currencyCode;
};

struct Reward {
  std::string type = "Reward";
  double amount = 1;
};

struct NetworkSettings {
  bool enabled = true;              // false: --ads off; every load fails at once
  double loadLatency = 0.5;         // seconds from load to its completion
  double fillRate = 1;              // share of loads that get an ad
  double frequencyCapSeconds = 30;  // from one full-screen ad's close to the next show
  double closeDelay = 3;            // until the close control of an interstitial or app-open ad shows
  double rewardedSeconds = 5;       // the rewarded countdown
  int64_t paidMicros = 1500;        // paid per impression
  std::string currencyCode = "USD";
  uint64_t seed = 1;              // the fill draw
  std::function<double()> clock;  // real seconds; default Time::realtimeSinceStartup
};

// SDK-wide calls.
class MobileAds {
 public:
  // Calls `done` in the next network frame.
  static void initialize(std::function<void()> done);
  static void configure(NetworkSettings settings);
  static const NetworkSettings& settings();
  // This network's own test unit identifiers (banners share one).
  static std::string testUnitId(Format format);
  // A full-screen ad is on screen now.
  static bool fullScreenOpen();
  // Real time the last full-screen ad closed; negative when none has.
  static double lastFullScreenClose();
  // The application-state notifier: window focus and minimise.
  static int addAppStateListener(std::function<void(AppState)> listener);
  static void removeAppStateListener(int id);
  // Forgets every ad, listener and pending callback (tests, engine reset).
  static void reset();
};

struct BannerEvents {
  std::function<void()> onBannerAdLoaded;
  std::function<void(const AdError&)> onBannerAdLoadFailed;
  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdImpressionRecorded;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
};

class BannerView {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  ~BannerView();  // destroys
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  BannerEvents events;
  void loadAd();  // a new request; the view keeps showing what it had until it completes
  void show();
  void hide();
  void destroy();
  bool isVisible() const;
  bool isLoaded() const;
  ResponseInfo responseInfo() const;
  // The drawn element (null while hidden or before a creative arrived).
  GameObject* element() const;

  struct State;

 private:
  std::shared_ptr<State> _state;
};

struct FullScreenEvents {
  std::function<void(const AdValue&)> onAdPaid;
  std::function<void()> onAdImpressionRecorded;
  std::function<void()> onAdClicked;
  std::function<void()> onAdFullScreenContentOpened;
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

// An interstitial, rewarded or app-open ad.
class FullScreenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
  // The completion comes after the load latency: an ad, or an error.
  static void load(Format format, const std::string& unitId, LoadCallback done);
  ~FullScreenAd();

  FullScreenEvents events;
  Format format() const;
  // Loaded, not destroyed, not shown yet, no other full-screen ad open, outside the cap.
  bool canShowAd() const;
  void show();
  // Rewarded: `onReward` runs once, when the countdown has run out.
  void show(std::function<void(const Reward&)> onReward);
  void destroy();
  bool isShowing() const;
  ResponseInfo responseInfo() const;
  Reward reward() const;

  // The open ad's controls, as the player presses them (null when absent).
  GameObject* element() const;
  bool closeVisible() const;
  void pressClose();  // like a click on the close control, when it shows
  void pressCreative();

  struct State;
  explicit FullScreenAd(std::shared_ptr<State> state);

 private:
  std::shared_ptr<State> _state;
};

// Runs loads, countdowns and the app-state notifier; the app adds it after the UI.
class AdNetwork : public System {
 public:
  static AdNetwork& instance();
  void beginFrame() override;
  void applicationPause(bool paused) override;
};

}  // namespace tc::ads
