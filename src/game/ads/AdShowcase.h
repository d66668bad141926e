#pragma once
// --show-ad: shows one ad format as soon as it has loaded, once, so the house
// creatives can be looked at (and screenshot) in any scene.
#include <string>

#include "platform/scene/Scene.h"

class AdShowcase : public tc::Component {
 public:
  // "banner", "rect", "interstitial", "app-open" or "rewarded".
  std::string format;
  static bool known(const std::string& format);

 protected:
  void update() override;

 private:
  bool _shown = false;
};
