/*
 * Redraws a level grid from stored progress whenever its component is enabled, and requests the
 * rewarded video for that grid's mode. The redraw runs in three passes whose order matters: close
 * every entry, open those up to the unlocked level, then mark the next one. Null entries are
 * skipped, and so are missing children and buttons.
 */
#include "game/menu/ModeLevels.h"

#include "game/ads/RewardHandler.h"
#include "game/menu/MenuManager.h"
#include "platform/ui/Ui.h"

namespace {

tc::GameObject* child(tc::GameObject& entry, size_t index) {
  const auto& children = entry.transform().children();
  return index < children.size() ? &children[index]->gameObject() : nullptr;
}

void setButton(tc::GameObject& entry, bool interactable) {
  if (auto* b = entry.getComponent<tc::ui::Button>()) b->setInteractable(interactable);
}

void setChild(tc::GameObject& entry, size_t index, bool active) {
  if (tc::GameObject* c = child(entry, index)) c->setActive(active);
}

}  // namespace

void ModeLevels::onEnable() {
  registerInstance();
  UpdateLevels();
}

void ModeLevels::UpdateLevels() {
  // The stored level is clamped, and the grid may be shorter than the level count.
  const int count = int(Levels.size());
  // With 10 entries and a stored level of 14 this gives 9, so all ten open and none is marked; an
  // empty grid gives -1 and nothing below runs.
  const int unlocked = std::min(progress::unlockedLevel(_mode), count - 1);
  for (const auto& entry : Levels) {
    if (!entry) continue;
    setChild(*entry, 2, false);
    setButton(*entry, false);
  }
  for (int i = 0; i <= unlocked; ++i) {
    if (!Levels[size_t(i)]) continue;
    setChild(*Levels[size_t(i)], 3, false);
    setButton(*Levels[size_t(i)], true);
  }
  if (unlocked < progress::kLastLevel && unlocked + 1 < count && Levels[size_t(unlocked + 1)]) {
    // This entry's own button stays off from the first pass.
    setChild(*Levels[size_t(unlocked + 1)], 2, true);
    setChild(*Levels[size_t(unlocked + 1)], 3, false);
  }
}

void ModeLevels::WatchVideo() {
  if (MenuManager* menu = MenuManager::instance.get()) menu->BtnClickSound();
  requestReward(_mode == progress::Mode::Single ? RewardFor::SingleLevel : RewardFor::VersusLevel);
}
