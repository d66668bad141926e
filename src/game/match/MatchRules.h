#pragma once
// The rules of one level: SingleShootHandle for the single-player series (a
// fixed number of kicks, won with more than half of them scored) and
// AiShootHandler for the versus shootout (the player and the computer kick in
// turn from the same spots; the player keeps goal on the computer's kicks).
// Each level object of a match scene carries one, with its own settings; the
// screen activates only the chosen level's. MatchRules holds what both share:
// the rewards, the markers and the win and loss displays.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/core/Area.h"
#include "platform/scene/Scene.h"

namespace tc {
class AudioSource;
namespace ui {
class Text;
}
}  // namespace tc
class MatchScreen;

class MatchRules : public tc::Component {
 public:
  // Scene values.
  tc::Ref<tc::ui::Text> textCountGoalMe;
  std::vector<tc::Ref<tc::GameObject>> images;  // turn markers: child 0 the miss mark, child 1 the goal mark
  bool wall = false;
  int goalKepperDifficulity = 0;  // computer keeper level, 0..12
  tc::Ref<tc::ui::Text> LevelReward, TimeBonus, TotalReward;
  glm::ivec2 rewardRange{80, 99};       // inclusive
  glm::ivec2 timeBonusRange{100, 149};  // inclusive
  tc::Ref<tc::AudioSource> goalClip;

  int RewardLevel = 0;
  int timeBonus = 0;
  int Total = 0;  // set on a win

  int CountGoalMe() const { return _countGoalMe; }
  void setCountGoalMe(int v);
  virtual MatchScreen* screen() const = 0;

 protected:
  void onDestroy() override;

  void subscribe();
  // The keeper difficulty in force both as the current level and as the one the
  // dive restores when the computer takes the keeper back, whatever ran first.
  void holdKeeperLevel() const;
  // Refuses (with a log line) and clamps a level its markers or keeper cannot play.
  // Returns the kick count to play with a row of `markers` markers.
  int checkedKicks(int kicks, size_t markers, const char* what);
  void drawRewards();
  static void mark(const tc::Ref<tc::GameObject>& marker, bool isGoal);
  static void showMarkers(std::vector<tc::Ref<tc::GameObject>>& markers, int count);
  // A won match: coins at once, the reward lines, the unlock (idempotent, so a
  // player who leaves during the win display keeps it too), the win effects.
  void creditWin();
  tc::Routine winRoutine(float before);
  tc::Routine lossRoutine(float before, float shown);
  virtual void EventShootFinish(bool isGoal, Area area) = 0;

  int _countGoalMe = 0;

 private:
  void onVerdict(bool isGoal, Area area) { EventShootFinish(isGoal, area); }
  bool _subscribed = false;
};

class SingleShootHandle : public MatchRules {
 public:
  static tc::Ref<SingleShootHandle> instance;

  tc::Ref<tc::GameObject> footbal;  // the level's ball; hidden when the series ends
  int TurnCount = 3;                // kicks still to take
  int halfMaxTurn = 0;

  void Reset(bool shouldRandomNewPos);
  void OnClick_RestartGame();
  MatchScreen* screen() const override;

 protected:
  void start() override { startRoutine(startRoutineBody()); }
  void EventShootFinish(bool isGoal, Area area) override;

 private:
  tc::Routine startRoutineBody();
  void NextTurn();
  void Finalize();
};

class AiShootHandler : public MatchRules {
 public:
  static tc::Ref<AiShootHandler> instance;

  tc::Ref<tc::ui::Text> textCountGoalAI;
  std::vector<tc::Ref<tc::GameObject>> aiImages;  // the computer's markers
  tc::Ref<tc::GameObject> football, aiFootball;
  int maxTurn = 0;          // kicks per side
  float shootDelay = 2.0f;  // game seconds from the placement to the computer's kick
  float turnDelay = 2.0f;   // game seconds from a verdict to the next kick

  int maxAiTurn = 0;
  int _count = 0;  // kicks taken by both sides; even: the player's
  int PlayerCount = 0, AiCount = 0;

  int CountGoalAi() const { return _countGoalAI; }
  void setCountGoalAi(int v);
  void OnClick_RestartGame();
  void OnChange_ShootAILevel(float val);
  MatchScreen* screen() const override;

 protected:
  void start() override;
  void EventShootFinish(bool isGoal, Area area) override;

 private:
  void NextTurn();
  void Reset();
  void DoShootAI();
  void Finalize();
  int _countGoalAI = 0;
};
