// How well each computer keeper level keeps goal: for levels 0 to 12, the same
// 300 seeded shots, each a swipe on the real Practice scene (headless, driven
// through Input like a finger) from a random spot toward a random point of the
// goal mouth. Prints the shares saved, scored and missed, and the share saved of
// the shots aimed within a metre of the keeper.
//
// A swipe here is one straight move from the ball to an end point, released at
// once: the kick leaves on that move (its direction where the finger crosses
// the goal line, its lift from the move's height) and nothing bends it after.
// Slow motion is switched off: it stretches frames, not game time.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "SwipeAim.h"
#include "game/keeper/GoalKeeper.h"
#include "game/keeper/GoalKeeperLevel.h"
#include "game/kick/DemoShoot.h"
#include "game/kick/GoalDetermine.h"
#include "game/kick/Shoot.h"
#include "game/kick/SlowMotion.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"
#include "scenes/Scenes.h"
#include "scenes/Systems.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;  // seconds a frame; physics still steps every 8 ms
constexpr int kShots = 300;

struct Outcome {
  bool kicked = false, verdict = false, isGoal = false;
  int touches = 0;
} gShot;

struct Listener {
  void verdict(bool isGoal, Area) {
    gShot.verdict = true;
    gShot.isGoal = isGoal;
  }
  void touch() { ++gShot.touches; }
  void kick() { gShot.kicked = true; }
} gListener;

void frame() { tc::Engine::get().frame(kDt); }

struct Tally {
  int saved = 0, scored = 0, missed = 0;
  int near = 0, nearSaved = 0;
  double aimError = 0;  // metres, mean over untouched shots: how true the swipes fly
  int aimed = 0;
  int noKick = 0;  // swipes that did not kick (none expected)
};

Tally runLevel(int level) {
  tc::Random::seed(1000);  // the same spots for every level
  std::mt19937 rng(77);    // and the same aims
  std::uniform_real_distribution<float> ax(-3.2f, 3.2f), ay(0.25f, 2.1f);
  GoalKeeperLevel::share->setLevel(level);
  Tally t;
  for (int i = 0; i < kShots; ++i) {
    DemoShoot::share->Reset(true);
    frame();
    const float x = ax(rng), y = ay(rng);
    const float keeperX = GoalKeeper::share->transform().position().x;
    const glm::vec2 from(tc::Camera::main()->worldToScreenPoint(Shoot::share->transform().position()));
    const bench::Swipe w = bench::swipeFor(from, x, y);
    gShot = {};
    const glm::vec2 last = bench::launch(from, w, frame);
    tc::Input::release(last);
    // Until the verdict, or a touched ball heading back out, or 4 s.
    const auto* ball = Shoot::share->_ball.get();
    glm::vec3 before = ball->position();
    bool crossed = false;
    for (int f = 0; f < int(4 / kDt) && !gShot.verdict; ++f) {
      frame();
      const glm::vec3 now = ball->position();
      if (!crossed && before.z < 0 && now.z >= 0 && gShot.touches == 0) {
        crossed = true;
        const glm::vec3 at = before + (now - before) * (-before.z / (now.z - before.z));
        t.aimError += glm::length(glm::vec2(at.x - x, at.y - y));
        ++t.aimed;
      }
      before = now;
      if (gShot.touches > 0 && ball->velocity().z < 0 && ball->position().z < -0.3f) break;
    }
    if (!gShot.kicked) {
      ++t.noKick;
      continue;
    }
    const bool near = std::abs(x - keeperX) <= 1.0f;
    t.near += near;
    if (gShot.verdict && gShot.isGoal)
      ++t.scored;
    else if (gShot.touches > 0) {
      ++t.saved;
      t.nearSaved += near;
    } else {
      ++t.missed;
    }
  }
  return t;
}

int gNoKick = 0;

}  // namespace

int main(int, char** argv) {
  tc::log::setQuiet(true);
  // Run from build/bench: the assets are one folder up.
  if (!std::getenv("TC_ASSETS_DIR"))
    tc::assets::setRoot((std::filesystem::path(argv[0]).parent_path() / ".." / "assets").lexically_normal().string());
  tc::Engine& e = tc::Engine::get();
  scenes::addSystems(scenes::gameSystems());
  tc::Input::setScreenSize(1280, 720);
  scenes::registerAll({});
  e.loadSceneNow("Practice");
  for (int i = 0; i < 3; ++i) frame();
  if (SlowMotion::share) SlowMotion::share->_mode = "Never";
  GoalDetermine::EventFinishShoot.add(&gListener, &Listener::verdict);
  GoalKeeper::EventBallHitGK.add(&gListener, &Listener::touch);
  Shoot::EventShoot.add(&gListener, &Listener::kick);

  std::printf("%d shots a level, aimed at random points of the goal mouth from random spots\n", kShots);
  std::printf("level  saved  scored  missed  saved within 1 m of the keeper  (aim error)\n");
  const auto start = std::chrono::steady_clock::now();
  for (int level = 0; level <= 12; ++level) {
    const Tally t = runLevel(level);
    gNoKick += t.noKick;
    auto pct = [](int n, int of) { return of ? 100.0 * n / of : 0.0; };
    // The aim error is measured on shots nothing touched; a strong keeper may leave none.
    char aim[32] = "(no untouched shot)";
    if (t.aimed) std::snprintf(aim, sizeof aim, "(%.2f m)", t.aimError / t.aimed);
    std::printf("%5d  %4.0f%%  %5.0f%%  %5.0f%%  %5.0f%% of %-3d                    %s\n", level, pct(t.saved, kShots),
                pct(t.scored, kShots), pct(t.missed, kShots), pct(t.nearSaved, t.near), t.near, aim);
    std::fflush(stdout);
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.1f s for %d shots\n", secs, 13 * kShots);
  if (gNoKick) std::printf("%d swipes did not kick\n", gNoKick);
  GoalDetermine::EventFinishShoot.remove(&gListener, &Listener::verdict);
  GoalKeeper::EventBallHitGK.remove(&gListener, &Listener::touch);
  Shoot::EventShoot.remove(&gListener, &Listener::kick);
  e.reset();
  return 0;
}
