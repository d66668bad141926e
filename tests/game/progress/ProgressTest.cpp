// Saved progress: every key, its clamp on read and the unlock and coin rules.
#include "game/progress/Progress.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

using progress::Mode;
using progress::Stadium;

// Nothing is stored, so each read falls back to its default: the first ball and the ground stadium
// are available without a key, the click sound is on, and the volume reads 0 until ensureVolume or
// a choice writes one.
TEST(ProgressTest, AFreshInstallReadsAsTheFirstStart) {
  TempStore store;
  for (Mode m : {Mode::Single, Mode::Versus}) EXPECT_EQ(progress::unlockedLevel(m), 0);
  EXPECT_EQ(progress::cash(), 0);
  EXPECT_EQ(progress::selectedBall(), 0);
  EXPECT_TRUE(progress::ownsBall(0));
  EXPECT_FALSE(progress::ownsBall(1));
  EXPECT_FALSE(progress::consentGiven());
  EXPECT_FLOAT_EQ(progress::volume(), 0.0f);
  EXPECT_TRUE(progress::menuClickSound());
  EXPECT_TRUE(progress::stadiumUnlocked(Stadium::Ground));
  EXPECT_FALSE(progress::stadiumUnlocked(Stadium::Street));
  EXPECT_FALSE(progress::stadiumUnlocked(Stadium::Beach));
}

TEST(ProgressTest, WithoutAStoreReadsAreFreshAndWritesAreDropped) {
  // With no current store, the writes below must neither fail nor leave anything that the reads
  // after them could see.
  tc::Settings::setCurrent(nullptr);
  progress::addCash(100);
  EXPECT_FALSE(progress::unlockAfterWin(Mode::Single, 0));
  EXPECT_EQ(progress::cash(), 0);
  EXPECT_EQ(progress::unlockedLevel(Mode::Single), 0);
}

// The raw level number in the store, the level just won, and the highest unlocked level expected
// afterwards.
struct UnlockCase {
  int stored;
  int won;
  int after;
};

class UnlockAfterWinTest : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(UnlockAfterWinTest, OnlyTheHighestUnlockedLevelOpensTheNext) {
  const UnlockCase c = GetParam();
  for (Mode m : {Mode::Single, Mode::Versus}) {
    TempStore store;
    store->setInt(m == Mode::Single ? "levels" : "levels2", c.stored);
    // The state before the win is read through the clamp, not taken from the raw value. A stored
    // 99 reads as 14 and stays 14, so no unlock is reported; a stored -5 reads as 0 and becomes 1,
    // which counts as one.
    const int before = progress::unlockedLevel(m);
    EXPECT_EQ(progress::unlockAfterWin(m, c.won), c.after != before);
    EXPECT_EQ(progress::unlockedLevel(m), c.after);
    // The same win again changes nothing: the unlock can run at the verdict and at the panel.
    EXPECT_FALSE(progress::unlockAfterWin(m, c.won));
    // The other mode's key is untouched.
    EXPECT_EQ(store->getInt(m == Mode::Single ? "levels2" : "levels"), 0);
  }
}

// Winning level 3 with 3 unlocked opens 4, while winning level 2 again leaves 3. Level 14 is the
// last, so winning it opens nothing.
INSTANTIATE_TEST_SUITE_P(Levels, UnlockAfterWinTest,
                         ::testing::Values(UnlockCase{0, 0, 1}, UnlockCase{3, 3, 4}, UnlockCase{3, 2, 3},
                                           UnlockCase{13, 13, 14}, UnlockCase{14, 14, 14},
                                           // A damaged store reads clamped and is never raised past the last level.
                                           UnlockCase{99, 14, 14}, UnlockCase{-5, 0, 1}));

// No win is involved: the stored number simply goes up by one, from 13 to the last level 14, and
// the next call reports false and writes nothing higher. A missing key counts as 0, so the single
// mode goes to 1.
TEST(ProgressTest, ARewardedUnlockAddsOneUpToTheLast) {
  TempStore store;
  store->setInt("levels2", 13);
  EXPECT_TRUE(progress::unlockOneMore(Mode::Versus));
  EXPECT_EQ(store->getInt("levels2"), 14);
  EXPECT_FALSE(progress::unlockOneMore(Mode::Versus));
  EXPECT_EQ(store->getInt("levels2"), 14);
  EXPECT_TRUE(progress::unlockOneMore(Mode::Single));
  EXPECT_EQ(store->getInt("levels"), 1);
}

TEST(ProgressTest, CoinsNeverGoBelowZeroNorWrap) {
  TempStore store;
  progress::addCash(248);
  progress::addCash(-100);  // ignored
  EXPECT_EQ(store->getInt("cash"), 248);
  // A purchase one coin above the balance is refused whole and leaves the 248 coins alone;
  // spending exactly 248 is allowed and ends at 0.
  EXPECT_FALSE(progress::spendCash(249));
  EXPECT_EQ(progress::cash(), 248);
  EXPECT_TRUE(progress::spendCash(248));
  EXPECT_EQ(progress::cash(), 0);
  store->setInt("cash", -40);  // an edited store
  EXPECT_EQ(progress::cash(), 0);
  EXPECT_FALSE(progress::spendCash(1));
  // Adding starts from the clamped balance, so a stored -40 plus 10 gives 10 and not -30.
  progress::addCash(10);
  EXPECT_EQ(progress::cash(), 10);
  // With room for only 5 more coins, adding 500 stops at the largest int instead of overflowing to
  // a negative balance.
  store->setInt("cash", std::numeric_limits<int>::max() - 5);
  progress::addCash(500);
  EXPECT_EQ(progress::cash(), std::numeric_limits<int>::max());
}

TEST(ProgressTest, BuyingTheDearestBallWithExactlyItsPrice) {
  TempStore store;
  store->setInt("cash", 3 * progress::kBallPrice);
  EXPECT_TRUE(progress::spendCash(3 * progress::kBallPrice));
  EXPECT_EQ(progress::cash(), 0);
  // One coin short of three ball prices is refused and stays stored. The 1499 below also pins the
  // price of a ball at 500.
  store->setInt("cash", 3 * progress::kBallPrice - 1);
  EXPECT_FALSE(progress::spendCash(3 * progress::kBallPrice));
  EXPECT_EQ(store->getInt("cash"), 1499);
}

// Keys are "football" plus the index. A missing key reads as 0 from the store, which is how the
// test sees that index 7 was not written, and an invalid selection keeps the earlier choice of 2.
TEST(ProgressTest, BallKeysOwnershipAndSelection) {
  TempStore store;
  EXPECT_EQ(progress::ballKey(0), "football0");
  EXPECT_EQ(progress::ballKey(3), "football3");
  progress::markBallOwned(2);
  EXPECT_EQ(store->getInt("football2"), 1);
  progress::selectBall(2);
  EXPECT_EQ(progress::selectedBall(), 2);
  progress::markBallOwned(7);  // not a ball: nothing written
  EXPECT_EQ(store->getInt("football7"), 0);
  progress::selectBall(-1);
  EXPECT_EQ(store->getInt("SelecteBall"), 2);
}

// A stored selection, whether its ownership key is set, and the ball that must be read back. The
// key is written even for numbers that are not balls, so ownership alone cannot make them valid.
struct BallCase {
  int stored;
  bool owned;  // "football"+stored set
  int reads;
};

class SelectedBallTest : public ::testing::TestWithParam<BallCase> {};

TEST_P(SelectedBallTest, AnEditedSelectionFallsBackToTheFirstBall) {
  const BallCase c = GetParam();
  TempStore store;
  store->setInt("SelecteBall", c.stored);
  if (c.owned) store->setInt(progress::ballKey(c.stored), 1);
  EXPECT_EQ(progress::selectedBall(), c.reads);
}

// Ball 0 needs no ownership key. Ball 3 counts only when owned, and 4, -1 and 1000 lie outside the
// balls 0 to 3, so they read as 0 even with their key set.
INSTANTIATE_TEST_SUITE_P(Balls, SelectedBallTest,
                         ::testing::Values(BallCase{0, false, 0}, BallCase{3, true, 3}, BallCase{3, false, 0},
                                           BallCase{4, true, 0}, BallCase{-1, true, 0}, BallCase{1000, true, 0}));

TEST(ProgressTest, ConsentVolumeSoundAndStadiums) {
  TempStore store;
  progress::giveConsent();
  EXPECT_EQ(store->getInt("Once"), 1);
  EXPECT_TRUE(progress::consentGiven());
  progress::setVolume(0.7f);
  EXPECT_FLOAT_EQ(store->getFloat("Volume"), 0.7f);
  store->setFloat("Volume", 3.5f);
  EXPECT_FLOAT_EQ(progress::volume(), 1.0f);
  // NaN compares false with every bound, so a clamp made of plain comparisons could let it
  // through; it has to read as silence.
  store->setFloat("Volume", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(progress::volume(), 0.0f);
  // The "sound" key is inverted: 1 means the click sound is off, and a missing key or 0 means it
  // is on.
  store->setInt("sound", 1);
  EXPECT_FALSE(progress::menuClickSound());
  progress::unlockStadium(Stadium::Beach);
  EXPECT_EQ(store->getInt("beach"), 1);
  EXPECT_EQ(store->getInt("street"), 0);
  EXPECT_TRUE(progress::stadiumUnlocked(Stadium::Beach));
  EXPECT_FALSE(progress::stadiumUnlocked(Stadium::Street));
}

// A missing volume and a stored 0 both read as 0, so ensureVolume has to tell them apart by more
// than the value. It fills in full volume only for the missing one, also after the store is
// reopened.
TEST(ProgressTest, FullVolumeOnlyUntilThePlayerChoosesOne) {
  TempStore store;
  progress::ensureVolume();
  EXPECT_FLOAT_EQ(progress::volume(), 1.0f);
  progress::setVolume(0.0f);  // silence is a choice too
  progress::ensureVolume();
  EXPECT_FLOAT_EQ(progress::volume(), 0.0f);
  store->commit();
  store.reopen();
  progress::ensureVolume();
  EXPECT_FLOAT_EQ(progress::volume(), 0.0f);
}

TEST(ProgressTest, TheClickSoundSwitchWritesSound) {
  TempStore store;
  progress::setMenuClickSound(false);
  EXPECT_EQ(store->getInt("sound"), 1);
  EXPECT_FALSE(progress::menuClickSound());
  progress::setMenuClickSound(true);
  EXPECT_EQ(store->getInt("sound"), 0);
  EXPECT_TRUE(progress::menuClickSound());
}

// Reopening after a commit stands for the next start of the game, so the values must come from
// storage and not from memory.
TEST(ProgressTest, ProgressSurvivesTheNextRun) {
  TempStore store;
  progress::addCash(200);
  progress::unlockAfterWin(Mode::Single, 0);
  store->commit();
  store.reopen();
  EXPECT_EQ(progress::cash(), 200);
  EXPECT_EQ(progress::unlockedLevel(Mode::Single), 1);
}

// The flags are independent statics and can be set together; street is then reported before beach.
// Choosing a stadium clears the other flags, so no stale one can win over the new choice.
TEST(MenuChoicesTest, TheFirstStadiumFlagWinsAndAChoiceSetsExactlyOne) {
  MenuChoices::clear();
  EXPECT_FALSE(MenuChoices::stadium().has_value());
  MenuChoices::beachMode = true;
  MenuChoices::streetMode = true;
  EXPECT_EQ(MenuChoices::stadium(), Stadium::Street);
  MenuChoices::chooseStadium(Stadium::Beach);
  EXPECT_FALSE(MenuChoices::streetMode);
  EXPECT_FALSE(MenuChoices::groundMode);
  EXPECT_EQ(MenuChoices::stadium(), Stadium::Beach);
  MenuChoices::clear();
  EXPECT_FALSE(MenuChoices::beachMode);
}

// Valid levels run from 0 to 14, so -3 becomes 0 and 15 becomes 14.
TEST(ProgressTest, LevelNumbersClampIntoTheLevelList) {
  EXPECT_EQ(progress::clampLevel(-3), 0);
  EXPECT_EQ(progress::clampLevel(7), 7);
  EXPECT_EQ(progress::clampLevel(15), 14);
}

}  // namespace
}  // namespace game::test
