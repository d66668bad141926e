// How the authored levels play: a bot that swipes like a player of a given skill
// plays every level of both modes, seeded, on the real SingleShoot and AI scenes
// (headless, through Input like a finger). Per level it prints the share of
// matches won and the mean goals; for versus also the share of the computer's
// kicks that scored. Nothing is stored: the bench runs without a settings store.
//
// A player aims at a point of the goal mouth (corners more the better the
// player), misses that point by a random aim error, misjudges the lift by a
// random share, and sometimes bends the ball with after-touch. In versus the
// bot leaves its keeper to the automatic dive.
//
// usage: balance_bench [matches a level, default 40] [single|versus: one mode only]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "SwipeAim.h"
#include "game/keeper/GoalKeeper.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "game/kick/SlowMotion.h"
#include "game/match/MatchRules.h"
#include "game/progress/Progress.h"
#include "platform/assets/Assets.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "scenes/Levels.h"
#include "scenes/Scenes.h"
#include "scenes/Systems.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

struct Skill {
  const char* name;
  float aimError;   // metres, standard deviation at the goal line
  float liftError;  // share of the swipe's height, standard deviation
  float corner;     // 0: aims anywhere in the goal mouth; 1: always near a post
  float curve;      // share of kicks bent with after-touch
  float react;      // seconds after the computer's kick before the bot steps its keeper
};

constexpr Skill kSkills[] = {
    {"first-time", 0.6f, 0.2f, 0.0f, 0.0f, 0.5f},
    {"regular", 0.45f, 0.12f, 0.5f, 0.2f, 0.3f},
    {"good", 0.25f, 0.06f, 0.9f, 0.5f, 0.15f},
};

struct Events {
  bool ready = false;  // a turn was prepared and not kicked yet
  double readyAt = 0;
  double kickedAt = -1;  // the last kick, game time
  int verdicts = 0;
  double lastVerdict = 0;
  void prepared() {
    ready = true;
    readyAt = tc::Time::time();
  }
  void kicked() {
    ready = false;
    kickedAt = tc::Time::time();
  }
  void verdict(bool, Area) {
    ++verdicts;
    lastVerdict = tc::Time::time();
  }
} gEvents;

void frame() { tc::Engine::get().frame(kDt); }

// One player kick of the bot.
void kick(const Skill& skill, std::mt19937& rng) {
  std::uniform_real_distribution<float> u(0, 1);
  std::normal_distribution<float> n(0, 1);
  const float side = u(rng) < 0.5f ? -1.0f : 1.0f;
  const bool cornerAim = u(rng) < skill.corner;
  float x = cornerAim ? side * (2.7f + 0.5f * u(rng)) : -2.8f + 5.6f * u(rng);
  float y = cornerAim ? 1.3f + 0.8f * u(rng) : 0.3f + 1.8f * u(rng);
  const bool bend = u(rng) < skill.curve;
  if (bend) x -= side * 0.8f;  // aimed inside: the after-touch takes it out to the post
  x += skill.aimError * n(rng);
  y += skill.aimError * n(rng);
  const glm::vec2 from(tc::Camera::main()->worldToScreenPoint(Shoot::share->transform().position()));
  bench::Swipe w = bench::swipeFor(from, x, std::max(y, 0.1f));
  w.end.y = from.y + (w.end.y - from.y) * (1 + skill.liftError * n(rng));
  glm::vec2 last = bench::launch(from, w, frame);
  if (bend)
    for (int i = 0; i < 6; ++i) {
      last.x += side * 12;
      tc::Input::move(last);
      frame();
    }
  tc::Input::release(last);
  frame();
}

struct Result {
  bool won = false;
  int goals = 0;
  int cpuKicks = 0, cpuGoals = 0;
};

Result play(bool versus, int level, const Skill& skill, uint64_t seed) {
  tc::Random::seed(seed);
  std::mt19937 rng(uint32_t(seed * 7919 + 17));
  MenuChoices::clear();
  MenuChoices::chooseStadium(progress::Stadium::Ground);
  (versus ? MenuChoices::vsAI : MenuChoices::single) = true;
  (versus ? MenuChoices::LevelNum2 : MenuChoices::LevelNum) = level;
  gEvents = {};
  tc::Engine::get().loadSceneNow(versus ? "AI" : "SingleShoot");
  for (int i = 0; i < 3; ++i) frame();
  if (SlowMotion::share) SlowMotion::share->_mode = "Never";
  Result r;
  for (int f = 0; f < 20000; ++f) {
    const SingleShootHandle* s = SingleShootHandle::instance.get();
    const AiShootHandler* a = AiShootHandler::instance.get();
    if (!versus && s && s->TurnCount == 0 && tc::Time::time() > gEvents.lastVerdict + 1.1) {
      r.goals = s->CountGoalMe();
      r.won = r.goals > s->halfMaxTurn;
      return r;
    }
    // A tie freezes the game at once.
    if (versus && a && a->_count / 2 >= a->maxTurn &&
        (tc::Time::timeScale() == 0 || tc::Time::time() > gEvents.lastVerdict + 2.1)) {
      r.goals = a->CountGoalMe();
      r.cpuKicks = a->maxTurn;
      r.cpuGoals = a->CountGoalAi();
      r.won = r.goals > r.cpuGoals;
      return r;
    }
    const bool playersTurn = versus ? (a && a->_count % 2 == 0) : true;
    if (versus && playersTurn && tc::Input::pointerHeld()) tc::Input::release(tc::Input::pointerPosition());
    // In goal: hold a finger on the side of the predicted crossing point while it is out of reach.
    if (versus && !playersTurn && GoalKeeper::share && Shoot::share && Shoot::share->_ballTarget) {
      const bool flying = gEvents.kickedAt > gEvents.lastVerdict;
      const float gap =
          Shoot::share->_ballTarget->transform().position().x - GoalKeeper::share->transform().position().x;
      const bool step = flying && tc::Time::time() > gEvents.kickedAt + skill.react && std::abs(gap) > 0.6f;
      // The back view looks at the kicker: the keeper's +x is on the left of the screen.
      const glm::vec2 at(gap > 0 ? 200.0f : 1080.0f, 300.0f);
      if (step && !tc::Input::pointerHeld()) tc::Input::press(at);
      if (!step && tc::Input::pointerHeld()) tc::Input::release(at);
    }
    if (gEvents.ready && playersTurn && tc::Time::time() > gEvents.readyAt + 0.3) {
      kick(skill, rng);
      gEvents.readyAt = tc::Time::time();  // a swipe that did not kick is tried again
    } else {
      frame();
    }
  }
  const AiShootHandler* a = AiShootHandler::instance.get();
  std::fprintf(stderr, "level %d did not end (verdicts %d, count %d, ready %d, scale %g)\n", level, gEvents.verdicts,
               a ? a->_count : -1, gEvents.ready, tc::Time::timeScale());
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  tc::log::setQuiet(true);
  if (!std::getenv("TC_ASSETS_DIR"))
    tc::assets::setRoot((std::filesystem::path(argv[0]).parent_path() / ".." / "assets").lexically_normal().string());
  const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  const std::string only = argc > 2 ? argv[2] : "";
  tc::Settings::setCurrent(nullptr);  // nothing the bot wins is kept
  scenes::addSystems(scenes::gameSystems());
  tc::Input::setScreenSize(1280, 720);
  scenes::registerAll({});
  Shoot::EventDidPrepareNewTurn.add(&gEvents, &Events::prepared);
  Shoot::EventShoot.add(&gEvents, &Events::kicked);
  GoalDetermine::EventFinishShoot.add(&gEvents, &Events::verdict);
  const scenes::LevelBook& book = scenes::levelBook();

  std::printf("%d matches a level and skill, seeded; won = share of matches won, goals = mean goals a match\n",
              matches);
  for (bool versus : {false, true}) {
    if (!only.empty() && only != (versus ? "versus" : "single")) continue;
    std::printf("\n%s\nlevel kicks keeper wall",
                versus ? "VERSUS (kicks a side; cpu = share of its kicks scored)" : "SINGLE PLAYER");
    for (const Skill& sk : kSkills) std::printf(" | %-10s won goals%s", sk.name, versus ? "  cpu" : "");
    std::printf("\n");
    const auto& levels = versus ? book.versus : book.single;
    for (int level = 0; level < int(levels.size()); ++level) {
      const scenes::LevelDef& def = levels[size_t(level)];
      std::printf("%5d %5d %6d %4s", level, def.kicks, def.keeper, def.wall ? "yes" : "no");
      for (const Skill& sk : kSkills) {
        int won = 0, goals = 0, cpuKicks = 0, cpuGoals = 0;
        for (int m = 0; m < matches; ++m) {
          const Result r = play(versus, level, sk, uint64_t(level * 1000 + m + 1));
          won += r.won;
          goals += r.goals;
          cpuKicks += r.cpuKicks;
          cpuGoals += r.cpuGoals;
        }
        std::printf(" | %-10s %3.0f%% %5.1f", "", 100.0 * won / matches, double(goals) / matches);
        if (versus) std::printf(" %3.0f%%", cpuKicks ? 100.0 * cpuGoals / cpuKicks : 0.0);
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  tc::Engine::get().reset();
  return 0;
}
