/*
 * Checks how the stored progress decides which level is shown, in which colours and with which
 * buttons, and how finishing a level and changing the coins write back to the store. Tests that
 * need a certain past set the stored keys first, then build the scene and run a frame, because the
 * manager reads the keys as it wakes and picks the level from them. The rules for compacting
 * numbers and choosing a level are static and are tested directly with tables. Extreme stored
 * values are covered too, since the store can hold any 32-bit number.
 */
#include "RunFixture.h"

#include "data/StoredKeys.h"
#include "platform/Log.h"

namespace runtest {
namespace {

TEST(ScoreShowTest, CompactsWithOneDecimalAndASuffix) {
    // The decimal is cut off, not rounded, and a unit starts one short of its round number: 998
    // stays as it is, 999 becomes 0.9k and 999999 becomes 0.9M. A decimal of zero is dropped, and
    // negative numbers are written in full.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},          {998, "998"},     {999, "0.9k"},        {1000, "1k"}, {1234, "1.2k"},
        {1500000, "1.5M"}, {-5000, "-5000"}, {2147483647, "2.1B"}, {100, "100"}, {999999, "0.9M"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GameManager::ScoreShow(value), text) << value;
}

TEST(LevelChoiceTest, RegularIndexFromTheLevelNumberThenRestartThenRandom) {
    Runtime runtime;
    struct Case {
        int levels, level, bonusPlayed, restart, expected;
    };
    // The index is the level minus one minus the bonus levels played: 5 - 1 - 2 = 2. Level 21 of
    // 20 gives 20, one past the last index of 19, so the stored failure is used; -1 means there is
    // none.
    const Case cases[] = {
        {3, 1, 0, -1, 0},  // fresh install: the first child
        {10, 5, 2, -1, 2}, // two bonus levels played
        {20, 21, 0, 7, 7}, // past the end, the failed level is replayed
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::ChooseRegularLevel(c.levels, c.level, c.bonusPlayed, c.restart), c.expected);
    // Past the end and with no stored failure the pick is random, so many draws are checked
    // against its range. Indices 0 and 1 are left out of it.
    for (int i = 0; i < 200; ++i) {
        const int index = GameManager::ChooseRegularLevel(20, 21, 0, -1);
        EXPECT_GE(index, 2);
        EXPECT_LE(index, 19);
    }
}

struct GameManagerTest : RunFixture {};

TEST_F(GameManagerTest, FreshInstallIsLevelOneOnPinkWithAHundredCoinsAndNoStore) {
    Build();
    runtime.Frame();
    EXPECT_EQ(manager->levelText->text, "LEVEL 1");
    EXPECT_EQ(manager->m_levelActive, 0);
    EXPECT_TRUE(manager->Levels->transform().GetChild(0).gameObject().ActiveSelf());
    EXPECT_FALSE(manager->Levels->transform().GetChild(1).gameObject().ActiveSelf());
    EXPECT_EQ(camera->backgroundColor, manager->defaultPinkColor);
    // The fallback of -1 tells a balance really written to the store from a key that is absent.
    EXPECT_EQ(KeyStore().GetInt("Coins", -1), 100); // written by the load's UpdateCoins(0)
    EXPECT_EQ(manager->ui_coin->transform().GetChild(1).gameObject().GetComponent<Text>()->text, "100");
    EXPECT_FALSE(manager->button_Store->ActiveSelf());
    EXPECT_FALSE(manager->ui_IncreaseSpeed->ActiveSelf());
    EXPECT_TRUE(manager->ui_swipe->ActiveSelf());
    EXPECT_EQ(SnakeController::m_cash, 1);
}

TEST_F(GameManagerTest, BackgroundColourByLevelIndex) {
    Build();
    const std::pair<int, Vec4 GameManager::*> cases[] = {
        {2, &GameManager::greenBGColor},     {8, &GameManager::greenBGColor},     {7, &GameManager::brownBGColor},
        {21, &GameManager::brownBGColor},    {5, &GameManager::blueBGColor},      {22, &GameManager::blueBGColor},
        {0, &GameManager::defaultPinkColor}, {3, &GameManager::defaultPinkColor},
    };
    // The expected colour is read from the manager's own field, so the test pins which index gets
    // which colour and not the shade.
    for (const auto& [index, colour] : cases)
        EXPECT_EQ(manager->BackgroundColour(index), manager->*colour) << index;
}

TEST_F(GameManagerTest, LevelFiveWithTwoBonusLevelsPlayedPlaysIndexTwoOnGreenWithStoreAndBoosts) {
    Keys::Level.Set(5);
    Keys::BonuslvlPlayed.Set(2);
    // Six levels are enough for index 2 to be a real one, so neither the replay nor the random
    // rule comes into play.
    Build(6);
    runtime.Frame();
    EXPECT_EQ(manager->m_levelActive, 2);
    EXPECT_EQ(camera->backgroundColor, manager->greenBGColor);
    EXPECT_TRUE(manager->button_Store->ActiveSelf());
    EXPECT_TRUE(manager->ui_IncreaseSpeed->ActiveSelf());
}

// Stored numbers as they are read at start, and the index of the level that has to be active after
// they are brought into range.
struct StoredLevels {
    std::int32_t level, bonusPlayed;
    int active;
};
struct RepairedLevelsTest : RunFixture, ::testing::WithParamInterface<StoredLevels> {};

// The count read when the manager woke is the repaired one too: it picks the track the repaired level names.
TEST_P(RepairedLevelsTest, ChooseTheTrackWithoutAnError) {
    Keys::Level.Set(GetParam().level);
    Keys::BonuslvlPlayed.Set(GetParam().bonusPlayed);
    Build(6);
    runtime.Frame();
    EXPECT_EQ(manager->m_levelActive, GetParam().active);
    // The message is only evaluated when the check fails, which means that there is at least one
    // captured entry to take it from.
    EXPECT_FALSE(Log::HasCaptured(LogLevel::Error, "")) << Log::Captured().back().text;
}

// A bonus count far above the level leads to the first track instead of a negative index, and so
// does the lowest possible level. A count of -7 is taken as 0, so level 4 plays index 4 - 1 - 0 =
// 3.
INSTANTIATE_TEST_SUITE_P(Stored, RepairedLevelsTest,
                         ::testing::Values(StoredLevels{5, INT32_MAX, 0}, StoredLevels{INT32_MIN, INT32_MIN, 0},
                                           StoredLevels{4, -7, 3}));

TEST_F(GameManagerTest, BonusLevelIsCountedOnceAndTheFlagIsCleared) {
    GameConstants::bonusLevel = true;
    Build(3, 2);
    runtime.Frame();
    EXPECT_TRUE(manager->isBonusLevel);
    // The flag is static and outlives the scene, so the manager has to clear it or the following
    // level would be a bonus level too.
    EXPECT_FALSE(GameConstants::bonusLevel);
    EXPECT_EQ(Keys::BonuslvlPlayed.Get(), 1);
    EXPECT_TRUE(manager->activeLevel->transform().Parent() == &manager->BonusLevels->transform());
}

TEST_F(GameManagerTest, PastTheLastLevelTheStoredFailureIsReplayed) {
    // Level 21 gives index 20, but twenty levels end at index 19, so the stored 7 is played while
    // the label still shows the real level number.
    Keys::Level.Set(21);
    Keys::Restart.Set(7);
    Build(20);
    runtime.Frame();
    EXPECT_EQ(manager->m_levelActive, 7);
    EXPECT_EQ(manager->levelText->text, "LEVEL 21");
}

TEST_F(GameManagerTest, LevelCompleteStoresTheNextLevelDropsRestartAndStaysInPlaceBelowTen) {
    Keys::Restart.Set(1);
    Build();
    runtime.Frame();
    manager->LevelComplete();
    EXPECT_EQ(Keys::Level.Get(), 2);
    // The failed level is forgotten once a level is completed; otherwise it would be replayed
    // later, past the last level.
    EXPECT_FALSE(Keys::Restart.Exists());
    EXPECT_EQ(manager->m_currentLevel, 2);
    EXPECT_EQ(manager->levelText->text, "LEVEL 2");
    runtime.Frame();
    EXPECT_EQ(runtime.scenes().ActiveSceneIndex(), -1); // no scene load: the level moved on in place
}

TEST_F(GameManagerTest, UpdateCoinsAddsToTheStoredBalanceWithoutALowerBound) {
    Build();
    runtime.Frame();
    manager->UpdateCoins(-150);
    // The fresh balance of 100 minus 150 is stored as it is. Adding 1300 makes 1250, shown as 1.2k
    // because the decimal is cut off.
    EXPECT_EQ(Keys::Coins.Get(), -50);
    manager->UpdateCoins(1300);
    EXPECT_EQ(manager->ui_coin->transform().GetChild(1).gameObject().GetComponent<Text>()->text, "1.2k");
}

TEST_F(GameManagerTest, CoinsAndTheLevelStopAtTheLargestStoredNumber) {
    Keys::Level.Set(INT32_MAX);
    Keys::Coins.Set(INT32_MAX - 1);
    Build();
    runtime.Frame();
    manager->UpdateCoins(5);
    EXPECT_EQ(Keys::Coins.Get(), INT32_MAX);
    // Adding the lowest number to the highest gives exactly -1, which fits, so the limit must not
    // touch it. Only the sum before, 4 past the top, is held at the largest value.
    manager->UpdateCoins(INT32_MIN);
    EXPECT_EQ(Keys::Coins.Get(), -1);
    manager->ShowSpinner(); // raises the level without a scene load
    EXPECT_EQ(Keys::Level.Get(), INT32_MAX);
}

} // namespace
} // namespace runtest
