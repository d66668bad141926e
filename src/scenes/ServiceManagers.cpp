/*
 * Starts a run's configuration, analytics, ad settings and watchdog, then builds the ad managers
 * and the idle countdown on top of them. A ServiceRun publishes itself through gRun for as long as
 * it lives, and createServiceManagers reads the requested ad format from there. It therefore has
 * to be constructed before the managers for that format to take effect; without a run they are
 * still created. The bundled JSON file serves twice: as the configuration source when no address
 * is given, and as the list of switch defaults handed to AdsManager.
 */
#include "scenes/ServiceManagers.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "game/ads/AdNotice.h"
#include "game/ads/AdShowcase.h"
#include "game/ads/AdTimerDisplay.h"
#include "game/ads/AdsManagerNEW.h"
#include "game/ads/IdleDetector.h"
#include "game/services/AdsManager.h"
#include "game/services/PreemptANRs.h"
#include "platform/ads/Ads.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/net/Net.h"
#include "platform/services/Services.h"
#include "platform/ui/Ui.h"

namespace scenes {

std::string bundledConfigPath() {
  std::error_code ec;
  const auto path = std::filesystem::absolute(tc::assets::file("remote_config", ".json"), ec);
  return ec ? tc::assets::file("remote_config", ".json") : path.string();
}

namespace {
// Not an owner: the constructor sets it and the destructor clears it, so readers must check for
// null.
const ServiceRun* gRun = nullptr;  // the run's services, while they live
}  // namespace

// The definition is copied into _def because showAd is read later, when the caller's own may be
// gone. The offline switch is set before the configuration and analytics objects exist.
ServiceRun::ServiceRun(const ServicesDef& def, const std::string& dataDir) : _def(def) {
  gRun = this;
  tc::net::setOffline(def.offline);
  tc::services::RemoteConfig::Options rc;
  rc.url = def.configUrl.empty() ? "file://" + bundledConfigPath() : def.configUrl;
  rc.dataDir = dataDir;
  _config = std::make_unique<tc::services::RemoteConfig>(rc);
  // Only a raw pointer is handed over here; _config keeps ownership.
  tc::services::RemoteConfig::setCurrent(_config.get());

  tc::services::Analytics::Options an;
  an.dataDir = dataDir;
  an.collectorUrl = def.analyticsUrl;
  _analytics = std::make_unique<tc::services::Analytics>(an);
  tc::services::Analytics::setCurrent(_analytics.get());

  tc::ads::NetworkSettings ads;
  ads.enabled = def.ads;
  ads.loadLatency = def.adLatency;
  ads.fillRate = def.adFill;
  ads.frequencyCapSeconds = def.adCap;
  tc::ads::MobileAds::configure(ads);

  tc::services::Watchdog::Options wd;
  wd.thresholdSeconds = def.anrThreshold;
  tc::services::Watchdog::registerSupervisor(wd);
}

// The body runs before the members are destroyed, so both current pointers are null by the time
// the objects behind them are freed.
ServiceRun::~ServiceRun() {
  gRun = nullptr;
  tc::net::shutdown();
  tc::services::RemoteConfig::setCurrent(nullptr);
  tc::services::Analytics::setCurrent(nullptr);
}

namespace {

// A notice panel over the bottom of the screen, hidden until shown.
tc::GameObject* notice(tc::GameObject* canvas, const std::string& name, const std::string& text, glm::vec4 color) {
  const tc::ui::Theme theme;
  tc::ui::Image* panel = tc::ui::createPanel(name, canvas, theme, color);
  // Lets touches through to whatever lies under the notice.
  panel->raycastTarget = false;
  panel->rectTransform()->place({0.5f, 0.5f}, {0, 0}, {520, 90});
  tc::ui::createText("Text", &panel->gameObject(), text, 30, glm::vec4(1))->rectTransform()->stretch();
  panel->gameObject().addComponent<AdNotice>();
  panel->gameObject().setActive(false);
  return &panel->gameObject();
}

// Keeps only the boolean entries, as text: {"a": true, "n": 3} gives the single pair "a", "true".
// An unreadable file yields an empty list and a warning, so startup goes on.
std::vector<RemoteConfigKeys> bundledKeys() {
  std::vector<RemoteConfigKeys> keys;
  std::string why = "not a JSON object";
  const std::optional<std::string> text = tc::assets::readText(bundledConfigPath(), &why);
  // With exceptions off, malformed text parses to a discarded value and a missing file to null.
  // Neither is an object, so one check catches both.
  const auto doc = text ? nlohmann::ordered_json::parse(*text, nullptr, false) : nlohmann::ordered_json();
  if (!doc.is_object()) {
    tc::log::warning("Cannot read the remote switch defaults in " + bundledConfigPath() + " (" + why + ")");
    return keys;
  }
  for (const auto& [name, value] : doc.items())
    if (value.is_boolean()) keys.push_back({name, value.get<bool>() ? "true" : "false"});
  return keys;
}

}  // namespace

void createServiceManagers() {
  // Makes repeated calls harmless once the first manager has registered itself.
  if (AdsManager::Instance) return;
  // Each object is filled while inactive, like a scene file, and woken when activated.
  tc::GameObject* services = tc::GameObject::create("AdsManager");
  services->setActive(false);
  auto* manager = services->addComponent<AdsManager>();
  manager->remoteConfigKeys = bundledKeys();

  services->setActive(true);

  tc::GameObject* ads = tc::GameObject::create("AdsManagerNEW");
  ads->setActive(false);
  tc::ui::Canvas* canvas = tc::ui::createCanvas("AdNotices", 900);
  // Parented to the manager's object, the notices share its lifetime and its active state.
  canvas->gameObject().transform().setParent(&ads->transform());
  auto* adsManager = ads->addComponent<AdsManagerNEW>();
  adsManager->ShowTestAds = true;
  adsManager->BannerAdPosition = tc::ads::AdPosition::Bottom;
  adsManager->AdError = notice(&canvas->gameObject(), "AdError", "No video ready right now. Try again soon.",
                               tc::ui::hexColor(0x37474FF0));
  adsManager->VideoReward =
      notice(&canvas->gameObject(), "VideoReward", "Reward unlocked!", tc::ui::hexColor(0x2E7D32F0));

  // Added before activation, so the format is already set when the object wakes.
  if (gRun && !gRun->_def.showAd.empty()) ads->addComponent<AdShowcase>()->format = gRun->_def.showAd;
  ads->setActive(true);

  tc::GameObject::create("PreemptANRs")->addComponent<PreemptANRs>();
}

void addIdleCountdown() {
  const tc::ui::Theme theme;
  tc::ui::Canvas* canvas = tc::ui::createCanvas("IdleCountdown", 800);
  tc::GameObject* root = &canvas->gameObject();
  auto controller = std::make_shared<tc::AnimatorController>();
  controller->addBool("show");
  controller->addState({"countdown"});
  tc::GameObject* timerObject = tc::GameObject::create("AdTimer", root);
  // The skeleton is empty, so this animator moves nothing; it carries the "show" flag and is
  // shared by the display and the idle detector below.
  auto* timer = timerObject->addComponent<tc::Animator>(std::make_shared<tc::Skeleton>(), controller);

  tc::ui::Image* panel = tc::ui::createPanel("AdTimerPanel", root, theme, tc::ui::hexColor(0x1B2433E6));
  panel->raycastTarget = false;
  panel->rectTransform()->place({1, 1}, {-24, -96}, {230, 64});
  tc::ui::createText("Label", &panel->gameObject(), "Ad in", 24, theme.mutedTextColor, tc::ui::TextAnchor::MiddleLeft)
      ->rectTransform()
      ->stretch(20, 0, 0, 0);
  tc::ui::Text* count = tc::ui::createText("Count", &panel->gameObject(), "5", 36, tc::ui::hexColor(0xFFC107FF),
                                           tc::ui::TextAnchor::MiddleRight);
  count->bold = true;
  count->rectTransform()->stretch(0, 0, 24, 0);
  panel->gameObject().setActive(false);

  // Both components sit on the root, which stays active while the panel is switched off.
  auto* display = root->addComponent<AdTimerDisplay>();
  display->timer = timer;
  display->panel = &panel->gameObject();
  auto* idle = root->addComponent<IdleDetector>();
  idle->AdTimer = timer;
  idle->AdTxt = count;
}

}  // namespace scenes
