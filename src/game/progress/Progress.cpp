/*
 * Keeps lasting progress in the current settings store and the menu's choices in static fields.
 * Integer entries pass through readInt and writeInt, which cope with a missing store; volume is
 * the one float and does its own check. Unlocking a level and spending coins both read the current
 * value, test the rule and write last, so they return true only when there was a store to write
 * to.
 */
#include "game/progress/Progress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/store/Store.h"

namespace progress {
namespace {

int readInt(const char* key) {
  const tc::Settings* s = tc::Settings::current();
  // Zero doubles as the fresh state: level 0, no coins, nothing unlocked.
  return s ? s->getInt(key) : 0;
}

// False when there is no store to write to.
bool writeInt(const std::string& key, int v) {
  tc::Settings* s = tc::Settings::current();
  if (s) s->setInt(key, v);
  return s != nullptr;
}

const char* levelsKey(Mode mode) { return mode == Mode::Single ? "levels" : "levels2"; }

const char* stadiumKey(Stadium stadium) {
  switch (stadium) {
    case Stadium::Street:
      return "street";
    case Stadium::Beach:
      return "beach";
    case Stadium::Ground:
      break;
  }
  return nullptr;
}

}  // namespace

int clampLevel(int level) { return std::clamp(level, 0, kLastLevel); }

int unlockedLevel(Mode mode) { return clampLevel(readInt(levelsKey(mode))); }

bool unlockAfterWin(Mode mode, int level) {
  const int u = unlockedLevel(mode);
  // With level 3 unlocked, winning 3 stores 4, while winning 2 again stops at the comparison and
  // writes nothing.
  return u < kLastLevel && level == u && writeInt(levelsKey(mode), u + 1);
}

bool unlockOneMore(Mode mode) {
  const int u = unlockedLevel(mode);
  return u < kLastLevel && writeInt(levelsKey(mode), u + 1);
}

int cash() { return std::max(readInt("cash"), 0); }

void addCash(int coins) {
  if (coins <= 0) return;
  const int have = cash();
  // Compares against the room left, because have + coins could overflow before any test of the
  // sum.
  writeInt("cash", have > std::numeric_limits<int>::max() - coins ? std::numeric_limits<int>::max() : have + coins);
}

bool spendCash(int price) {
  const int have = cash();
  // A negative price is refused, since subtracting it would add coins.
  return price >= 0 && have >= price && writeInt("cash", have - price);
}

std::string ballKey(int ball) { return "football" + std::to_string(ball); }

bool ownsBall(int ball) {
  if (ball < 0 || ball >= kBallCount) return false;
  return ball == 0 || readInt(ballKey(ball).c_str()) != 0;
}

void markBallOwned(int ball) {
  if (ball >= 0 && ball < kBallCount) writeInt(ballKey(ball), 1);
}

int selectedBall() {
  const int b = readInt("SelecteBall");
  // A stored 7 is outside the range, so it is not owned and ball 0 is used.
  return ownsBall(b) ? b : 0;
}

void selectBall(int ball) {
  // Ownership is not checked here; selectedBall checks it on each read.
  if (ball >= 0 && ball < kBallCount) writeInt("SelecteBall", ball);
}

bool consentGiven() { return readInt("Once") != 0; }

void giveConsent() { writeInt("Once", 1); }

bool developerTools() { return readInt("DeveloperTools") != 0; }

bool swipeHintLearned() { return readInt("SwipeHint") != 0; }

void learnSwipeHint() { writeInt("SwipeHint", 1); }

float volume() {
  const tc::Settings* s = tc::Settings::current();
  const float v = s ? s->getFloat("Volume") : 0.0f;
  // NaN is tested first because clamp would let it through.
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

void setVolume(float v) {
  if (tc::Settings* s = tc::Settings::current())
    s->setFloat("Volume", std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f));
}

void ensureVolume() {
  // Tests for the entry itself, as a reading of 0 could also be a chosen mute.
  if (const tc::Settings* s = tc::Settings::current(); s && !s->has("Volume")) setVolume(1.0f);
}

// Stored inverted, so a missing entry means the sound is on.
bool menuClickSound() { return readInt("sound") == 0; }

void setMenuClickSound(bool on) { writeInt("sound", on ? 0 : 1); }

bool stadiumUnlocked(Stadium stadium) {
  const char* key = stadiumKey(stadium);
  // The ground has no key and therefore counts as unlocked without a read.
  return !key || readInt(key) != 0;
}

void unlockStadium(Stadium stadium) {
  if (const char* key = stadiumKey(stadium)) writeInt(key, 1);
}

}  // namespace progress

std::optional<progress::Stadium> MenuChoices::stadium() {
  if (groundMode) return progress::Stadium::Ground;
  if (streetMode) return progress::Stadium::Street;
  if (beachMode) return progress::Stadium::Beach;
  return std::nullopt;
}

void MenuChoices::chooseStadium(progress::Stadium stadium) {
  // Assigning all three flags clears the earlier choice in the same step.
  groundMode = stadium == progress::Stadium::Ground;
  streetMode = stadium == progress::Stadium::Street;
  beachMode = stadium == progress::Stadium::Beach;
}

void MenuChoices::clear() {
  LevelNum = LevelNum2 = 0;
  groundMode = beachMode = streetMode = false;
  single = vsAI = false;
}
