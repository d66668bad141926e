#pragma once
// Everything the game remembers between runs, as named entries of the settings
// store, and the menu's choices that live in memory only. Every read is clamped
// to its range, so an edited or damaged store never indexes past an array.
// Without a current store, reads give the fresh-install values and writes are dropped.
#include <optional>
#include <string>

namespace progress {

inline constexpr int kLevelCount = 15;  // levels per mode, numbered 0..14
inline constexpr int kLastLevel = kLevelCount - 1;
inline constexpr int kBallCount = 4;     // ball skins 0..3
inline constexpr int kBallPrice = 500;   // ball N costs N x 500 coins
inline constexpr int kVideoBonus = 500;  // coins of a rewarded bonus after a match

enum class Mode { Single, Versus };            // "levels", "levels2"
enum class Stadium { Ground, Street, Beach };  // street and beach can be unlocked by video

// A level number brought into 0..14.
int clampLevel(int level);

// Highest unlocked level of a mode (0..14); levels 0 to it are playable.
int unlockedLevel(Mode mode);
// After a won match of `level`: when it is the highest unlocked level and not the
// last, the next one unlocks. Winning it again, or any lower level, changes nothing.
// Returns whether the store changed.
bool unlockAfterWin(Mode mode, int level);
// A rewarded unlock: one more level, whatever was chosen, up to the last.
bool unlockOneMore(Mode mode);

// Coin balance, never below 0.
int cash();
// Adds coins (negative amounts are ignored); the balance saturates instead of wrapping.
void addCash(int coins);
// Takes `price` coins when the balance covers it; refused (false) otherwise.
bool spendCash(int price);

// "football" followed by N.
std::string ballKey(int ball);
// Ball 0 is always owned; others once bought or unlocked. Outside 0..3: not owned.
bool ownsBall(int ball);
void markBallOwned(int ball);
// The selected skin, 0..3; a selection that is not owned falls back to 0.
int selectedBall();
void selectBall(int ball);

// "Once": the privacy notice was accepted.
bool consentGiven();
void giveConsent();

// "SwipeHint": the player has kicked once, so the first-turn swipe hint is learnt.
bool swipeHintLearned();
void learnSwipeHint();

// "DeveloperTools": the tuning panels are offered to whoever runs this install.
bool developerTools();

// "Volume", 0..1.
float volume();
void setVolume(float v);
// Full volume the first time; a volume the player chose (0 included) is kept.
void ensureVolume();

// "sound": the menu's click sound plays while it is 0.
bool menuClickSound();
void setMenuClickSound(bool on);

// "street" and "beach": unlocked by a rewarded video; the ground is always open.
bool stadiumUnlocked(Stadium stadium);
void unlockStadium(Stadium stadium);

}  // namespace progress

// The menu's choices, carried from the menu to the match scenes in memory only.
// MenuManager derives from this, so they read as MenuManager::LevelNum and so on.
struct MenuChoices {
  static inline int LevelNum = 0;   // chosen single-player level
  static inline int LevelNum2 = 0;  // chosen versus level
  static inline bool groundMode = false;
  static inline bool beachMode = false;
  static inline bool streetMode = false;
  static inline bool single = false;
  static inline bool vsAI = false;

  // The chosen stadium: the first flag set in the order ground, street, beach.
  static std::optional<progress::Stadium> stadium();
  // Exactly one stadium flag set.
  static void chooseStadium(progress::Stadium stadium);
  // Back to the values of a fresh process.
  static void clear();
};
