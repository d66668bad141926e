#pragma once
// Practice keeps no score, so a running tally tells the player how it goes: goals
// out of the shots judged, and the run of goals in a row; in goal, the saves out
// of the computer's shots instead. Only judged shots count; a shot abandoned by a
// new turn has no verdict and is not a shot here.
#include "game/core/Area.h"
#include "platform/scene/Scene.h"

namespace tc::ui {
class Text;
}

class PracticeTally : public tc::Component {
 public:
  tc::Ref<tc::ui::Text> _text;  // scene value

  int goals() const { return _goals; }  // in goal: the saves
  int shots() const { return _shots; }
  int streak() const { return _streak; }
  int bestStreak() const { return _best; }

  void eventFinishShoot(bool isGoal, Area area);

 protected:
  void start() override;
  void onDestroy() override;

 private:
  void show();
  int _goals = 0, _shots = 0, _streak = 0, _best = 0;
  bool _inGoal = false;  // the counts are the player's saves
};
