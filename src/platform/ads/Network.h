#pragma once
// Inside the ad network: shared state, timers and the drawing of creatives.
#include <map>
#include <random>
#include <vector>

#include "platform/ads/Ads.h"
#include "platform/ui/Ui.h"

namespace tc::ads::detail {

struct Network {
  NetworkSettings settings;
  std::mt19937_64 rng{1};
  std::vector<std::pair<double, std::function<void()>>> timers;  // due real time, call
  std::map<int, std::function<void(AppState)>> appListeners;
  int nextListener = 1;
  AppState appState = AppState::Foreground;
  std::weak_ptr<FullScreenAd::State> open;
  double lastClose = -1;
  Ref<GameObject> canvas;
  int nextCreative = 0;
  uint64_t nextResponse = 1;
};

Network& network();
double now();
void after(double delay, std::function<void()> fn);
// The outcome of a load that was asked for now: nullopt for an ad.
std::optional<AdError> loadOutcome(const std::string& unitId);
GameObject* canvas();

// House creatives: features of our own game.
struct Creative {
  const char* title;
  const char* line;
  const char* tag;  // the line cut to a banner's width
  const char* action;
  glm::vec4 color;
  glm::vec4 accent;
};
const Creative& creative(int index);
int creativeCount();

// Builds the banner's element for a creative at its anchor.
GameObject* drawBanner(const Creative& c, AdSize size, AdPosition position, std::function<void()> onClick);
// Builds a full-screen overlay; the named children "Close", "Countdown" and
// "Statement" are looked up by the ad's frame update.
GameObject* drawFullScreen(const Creative& c, Format format, const std::string& statement,
                           std::function<void()> onCreative, std::function<void()> onClose);

}  // namespace tc::ads::detail
