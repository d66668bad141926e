#pragma once
// The ball store: four skins on a preview ball, paged with wrap-around, bought
// with coins or unlocked by a rewarded video. An owned skin is selected the
// moment it is shown. While the store is open the menu camera stands at its pose.
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Scene.h"

namespace tc {
class Material;
class Texture;
namespace ui {
class Text;
}
}  // namespace tc

class FootBall_Store : public tc::Component {
 public:
  static inline tc::Ref<FootBall_Store> instance;

  // Scene values.
  tc::Ref<tc::GameObject> MainCam;
  tc::Ref<tc::GameObject> Pos1, Pos2;  // camera poses: the menu's and the store's
  std::vector<std::shared_ptr<tc::Material>> FootBall_Mat;
  std::vector<std::shared_ptr<tc::Texture>> FootBall_tex;  // by skin, 0..3
  tc::Ref<tc::GameObject> BuyBtn, PriceBtn, videobtn, PlayBtn;
  tc::Ref<tc::ui::Text> PriceTxt, PriceTxt2;
  tc::Ref<tc::GameObject> coinError;

  int FootballNum = 0;  // the skin shown now

  void Next();
  void Prev();
  void BuyFootBall();
  void WatchVideo();
  void VideoCOmplete();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void showSkin();
  void setOwned(bool owned);
  void moveCamera(const tc::Ref<tc::GameObject>& pose);
};
