#pragma once
// The duel: a fixed number of pairs of kicks between the player and the
// computer, a selectable computer skill, the wall on every second pair, and a
// result line. No levels, no coins.
#include <array>

#include "game/core/Area.h"
#include "platform/scene/Scene.h"

namespace tc::ui {
class Text;
}

class SimpleMatchLogic : public tc::Component {
 public:
  // Scene values.
  tc::Ref<tc::ui::Text> textCountGoalMe, textCountGoalAI, textLevelShootAI, textCountTurn, textResult;
  tc::Ref<tc::GameObject> panelResult;
  int maxTurn = 5;  // pairs

  int _count = 0;  // kicks taken; even: the player's
  std::array<float, 4> _curveLevels{0, 0.4f, 0.8f, 1.0f};
  std::array<float, 4> _difficultyShootLevels{0, 0.4f, 0.8f, 1.0f};
  float _curveLevel = 0, _difficultyShootLevel = 0;

  int CountGoalMe() const { return _countGoalMe; }
  int CountGoalAi() const { return _countGoalAI; }
  void setCountGoalMe(int v);
  void setCountGoalAi(int v);
  void OnChange_ShootAILevel(float val);
  void OnClick_RestartGame();

 protected:
  void start() override;
  void onDestroy() override;

 private:
  void onVerdict(bool isGoal, Area area);
  void nextTurn();
  void shootAI();
  void finish();
  int _countGoalMe = 0, _countGoalAI = 0;
};
