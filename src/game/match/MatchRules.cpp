/*
 * Runs two kinds of match on one turn cycle: a series of player kicks, and a duel in which player
 * and computer kick alternately. NextTurn readies the scene through resetTurn; EventShootFinish
 * scores the kick, fills its marker and schedules NextTurn again, until the kicks run out and
 * Finalize decides the result. The shared base checks the scene's settings, credits the reward and
 * runs the closing panels. Both handlers check their settings before they apply the keeper level
 * and subscribe to verdicts, and they queue pending turns on their own game object.
 */
#include "game/match/MatchRules.h"

#include <algorithm>

#include "game/camera/CameraManager.h"
#include "game/core/RunAfter.h"
#include "game/keeper/GoalKeeperHorizontalFly.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/ShootAI.h"
#include "game/kick/TurnReset.h"
#include "game/match/MatchScreen.h"
#include "game/progress/Progress.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/Ui.h"

tc::Ref<SingleShootHandle> SingleShootHandle::instance;
tc::Ref<AiShootHandler> AiShootHandler::instance;

namespace {

constexpr int kTopComputerLevel = 12;

void show(const tc::Ref<tc::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

void setText(const tc::Ref<tc::ui::Text>& t, int v) {
  if (t) t->text = std::to_string(v);
}

// The ends may come in either order: (5, 3) draws from 3 to 5, with the + 1 taking in the upper
// end.
int drawInclusive(glm::ivec2 range) {
  const int lo = std::min(range.x, range.y), hi = std::max(range.x, range.y);
  return tc::Random::range(lo, hi + 1);
}

void hideTaggedBall() {
  if (tc::GameObject* go = tc::GameObject::findWithTag("football")) go->setActive(false);
}

}  // namespace

// ---- MatchRules ---------------------------------------------------------------------

void MatchRules::setCountGoalMe(int v) {
  _countGoalMe = v;
  setText(textCountGoalMe, v);
}

void MatchRules::subscribe() {
  GoalDetermine::EventFinishShoot.add(this, &MatchRules::onVerdict);
  _subscribed = true;
}

// The series handler subscribes only after its first frame, so it can be destroyed with nothing to
// remove.
void MatchRules::onDestroy() {
  if (_subscribed) GoalDetermine::EventFinishShoot.remove(this, &MatchRules::onVerdict);
}

void MatchRules::holdKeeperLevel() const {
  GoalKeeperLevel* gk = GoalKeeperLevel::share.get();
  if (!gk) return;
  // Twice: the second call makes it the remembered previous level as well, so
  // the dive's start-up hand-back (which restores the previous level) keeps it.
  gk->setLevel(goalKepperDifficulity);
  gk->setLevel(goalKepperDifficulity);
}

// Returns a kick count from 0 to the number of markers, so 7 kicks with 5 markers give 5, and as a
// side effect brings the keeper difficulty into range. It must therefore run before
// holdKeeperLevel().
int MatchRules::checkedKicks(int kicks, size_t markers, const char* what) {
  const std::string name = gameObject().name();
  if (goalKepperDifficulity < 0 || goalKepperDifficulity > kTopComputerLevel) {
    const int clamped = std::clamp(goalKepperDifficulity, 0, kTopComputerLevel);
    tc::log::warning(name + ": keeper difficulty " + std::to_string(goalKepperDifficulity) +
                     " is not a computer keeper level (0.." + std::to_string(kTopComputerLevel) + "); playing " +
                     std::to_string(clamped));
    goalKepperDifficulity = clamped;
  }
  // Must come before the size_t comparison, where -1 would turn into a huge number and play every
  // marker instead of none.
  if (kicks < 0) {
    tc::log::warning(name + ": " + std::to_string(kicks) + " " + what + "; playing 0");
    kicks = 0;
  }
  if (size_t(kicks) > markers) {
    tc::log::warning(name + ": " + std::to_string(kicks) + " " + what + " but " + std::to_string(markers) +
                     " turn markers; playing " + std::to_string(markers));
    kicks = int(markers);
  }
  return kicks;
}

void MatchRules::drawRewards() {
  RewardLevel = drawInclusive(rewardRange);
  timeBonus = drawInclusive(timeBonusRange);
}

// Child 0 of a marker shows a miss and child 1 a goal; a marker with too few children stays as it
// is.
void MatchRules::mark(const tc::Ref<tc::GameObject>& marker, bool isGoal) {
  if (!marker) return;
  const auto& children = marker->transform().children();
  const size_t i = isGoal ? 1 : 0;
  if (i < children.size()) children[i]->gameObject().setActive(true);
}

void MatchRules::showMarkers(std::vector<tc::Ref<tc::GameObject>>& markers, int count) {
  for (size_t i = 0; i < markers.size(); ++i) show(markers[i], int(i) < count);
}

// The cash is added before the win panel appears, so it does not depend on winRoutine() running to
// its end.
void MatchRules::creditWin() {
  progress::addCash(RewardLevel + timeBonus);
  setText(LevelReward, RewardLevel);
  setText(TimeBonus, timeBonus);
  Total = RewardLevel + timeBonus;
  setText(TotalReward, Total);
  if (MatchScreen* s = screen()) {
    s->Oncomplete();
    show(s->particles, true);
    if (s->MainCanvas) {
      // The canvas goes through the main camera while the win is celebrated; winRoutine() puts it
      // back to overlay.
      s->MainCanvas->renderMode = tc::ui::RenderMode::ScreenSpaceCamera;
      s->MainCanvas->worldCamera = tc::Camera::main();
    }
  }
}

tc::Routine MatchRules::winRoutine(float before) {
  co_await tc::WaitForSeconds{before};
  MatchScreen* s = screen();
  if (!s) co_return;
  show(s->winPanel, true);
  show(s->confeteeParticles, true);
  co_await tc::WaitForSeconds{4.5f};
  // The screen may have gone during the wait, so it is fetched again rather than kept.
  if ((s = screen()) == nullptr) co_return;
  if (s->MainCanvas) s->MainCanvas->renderMode = tc::ui::RenderMode::ScreenSpaceOverlay;
  show(s->winPanel, false);
  show(s->confeteeParticles, false);
  tc::Time::setTimeScale(0);
  show(s->completePanel, true);
  s->Oncomplete();
  gatedAdStep("complete_inter");
}

tc::Routine MatchRules::lossRoutine(float before, float shown) {
  co_await tc::WaitForSeconds{before};
  MatchScreen* s = screen();
  if (!s) co_return;
  show(s->lossPanel, true);
  co_await tc::WaitForSeconds{shown};
  if ((s = screen()) == nullptr) co_return;
  show(s->lossPanel, false);
  tc::Time::setTimeScale(0);
  show(s->failPanel, true);
  gatedAdStep("fail_inter");
}

// ---- SingleShootHandle --------------------------------------------------------------

MatchScreen* SingleShootHandle::screen() const { return ShootManager::Instance.get(); }

tc::Routine SingleShootHandle::startRoutineBody() {
  instance = this;
  co_await tc::WaitForEndOfFrame{};
  TurnCount = checkedKicks(TurnCount, images.size(), "kicks");
  // Taken before TurnCount starts counting down. Finalize needs more goals than this: 3 of 5 kicks
  // (half is 2), and also 3 of 4.
  halfMaxTurn = TurnCount / 2;
  subscribe();
  holdKeeperLevel();
  OnClick_RestartGame();
  drawRewards();
}

void SingleShootHandle::OnClick_RestartGame() {
  showMarkers(images, TurnCount);
  setCountGoalMe(0);
  // Drops a NextTurn still pending from the last kick, which would otherwise reset the scene a
  // second time.
  RunAfter::removeTasks(&gameObject());
  NextTurn();
}

void SingleShootHandle::NextTurn() {
  if (TurnCount <= 0)
    Finalize();
  else
    Reset(true);
}

void SingleShootHandle::Reset(bool shouldRandomNewPos) { resetTurn(shouldRandomNewPos, wall); }

void SingleShootHandle::EventShootFinish(bool isGoal, Area) {
  if (TurnCount <= 0) return;  // the series is over
  --TurnCount;
  if (isGoal) {
    setCountGoalMe(_countGoalMe + 1);
    if (goalClip) goalClip->play();
  }
  // TurnCount has just been lowered, so markers fill from the last to the first: with 5 kicks the
  // first one marks images[4].
  if (size_t(TurnCount) < images.size()) mark(images[size_t(TurnCount)], isGoal);
  RunAfter::runAfter(
      &gameObject(),
      [self = tc::Ref<SingleShootHandle>(this)] {
        // The handler may be destroyed within the second, hence the check.
        if (self) self->NextTurn();
      },
      1.0f);
}

void SingleShootHandle::Finalize() {
  MatchScreen* s = screen();
  show(footbal, false);
  hideTaggedBall();
  if (s) show(s->pauseBTn, false);
  if (_countGoalMe > halfMaxTurn) {
    creditWin();
    startRoutine(winRoutine(1.0f));
  } else {
    if (s) show(s->lossPanel, true);
    startRoutine(lossRoutine(0.0f, 3.0f));
  }
}

// ---- AiShootHandler -----------------------------------------------------------------

MatchScreen* AiShootHandler::screen() const { return Ai::Instance.get(); }

void AiShootHandler::setCountGoalAi(int v) {
  _countGoalAI = v;
  setText(textCountGoalAI, v);
}

void AiShootHandler::start() {
  instance = this;
  // Both sides get the same number of kicks, limited by the shorter marker row: 5 and 4 markers
  // allow at most 4 each.
  maxTurn = checkedKicks(maxTurn, std::min(images.size(), aiImages.size()), "kicks a side");
  maxAiTurn = maxTurn;
  holdKeeperLevel();
  subscribe();
  OnChange_ShootAILevel(0);
  OnClick_RestartGame();
  drawRewards();
}

void AiShootHandler::OnChange_ShootAILevel(float) { holdKeeperLevel(); }

void AiShootHandler::OnClick_RestartGame() {
  showMarkers(images, maxTurn);
  showMarkers(aiImages, maxAiTurn);
  _count = 0;
  setCountGoalMe(0);
  setCountGoalAi(0);
  RunAfter::removeTasks(&gameObject());
  NextTurn();
}

void AiShootHandler::NextTurn() {
  // _count covers both sides, even for the player and odd for the computer, so with maxTurn 5 the
  // match ends at 10.
  if (_count / 2 >= maxTurn) {
    Finalize();
    return;
  }
  Reset();
  const bool players = _count % 2 == 0;
  // ShootAI::update() passes swipes on only while the computer keeps goal, so this also stops the
  // player from kicking in the computer's turn.
  if (GoalKeeperHorizontalFly::share) GoalKeeperHorizontalFly::share->setIsAIControl(players);
  if (SwitchCamera::share) SwitchCamera::share->setIsFront(players);
  if (!players)
    RunAfter::runAfter(
        &gameObject(),
        [self = tc::Ref<AiShootHandler>(this)] {
          if (self) self->DoShootAI();
        },
        shootDelay);
}

void AiShootHandler::Reset() {
  // The computer kicks from the spot of the player's kick before it.
  resetTurn(_count % 2 == 0, wall);
}

void AiShootHandler::DoShootAI() {
  if (ShootAI::shareAI) ShootAI::shareAI->shoot();
}

void AiShootHandler::EventShootFinish(bool isGoal, Area) {
  if (_count / 2 >= maxTurn) return;  // the match is over
  const bool computers = _count % 2 == 1;
  auto& markers = computers ? aiImages : images;
  // A reference, so that the increment below advances the counter of the side that kicked.
  int& index = computers ? AiCount : PlayerCount;
  if (isGoal) {
    if (computers)
      setCountGoalAi(_countGoalAI + 1);
    else
      setCountGoalMe(_countGoalMe + 1);
    if (goalClip) goalClip->play();
  }
  if (size_t(index) < markers.size()) mark(markers[size_t(index)], isGoal);
  ++index;
  ++_count;
  RunAfter::runAfter(
      &gameObject(),
      [self = tc::Ref<AiShootHandler>(this)] {
        if (self) self->NextTurn();
      },
      turnDelay);
}

void AiShootHandler::Finalize() {
  MatchScreen* s = screen();
  // A tie stops time at once and starts no closing routine; no reward is credited.
  if (_countGoalMe == _countGoalAI) {
    tc::Time::setTimeScale(0);
    if (s) {
      show(s->TiePanel, true);
      show(s->pauseBTn, false);
    }
    return;
  }
  show(football, false);
  show(aiFootball, false);
  if (_countGoalMe > _countGoalAI) {
    creditWin();
    startRoutine(winRoutine(2.0f));
  } else {
    startRoutine(lossRoutine(1.0f, 5.0f));
  }
}
