/*
 * Checks that RepairStoredProgress replaces stored values the game cannot use and leaves good ones
 * as they are. A case starts a fresh runtime, writes raw values through the stored keys, runs the
 * repair for 10 levels and reads the keys back. The captured log is the second result: a repair
 * must bring one warning, while sound progress must bring no line at all.
 */
#include "data/StoredProgressRepair.h"
#include "data/StoredKeys.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::Log;
using platform::LogLevel;

// A case is two steps around the repair. They are functions and not plain values because the keys
// hold ints and texts, and some cases touch two keys or write a key under the wrong type.
struct Case {
    const char* name;
    std::function<void()> store;
    std::function<void()> expect;
};

TEST(StoredProgressRepairTest, ValuesThatWouldLockTheGameGetTheNearestSoundValueWithOneWarning) {
    const Case cases[] = {
        {"level 0", [] { Keys::Level.Set(0); }, [] { EXPECT_EQ(Keys::Level.Get(), 1); }},
        {"level at the lowest", [] { Keys::Level.Set(INT32_MIN); }, [] { EXPECT_EQ(Keys::Level.Get(), 1); }},
        {"replay index past the levels",
         [] {
             // With 10 levels the replay indexes run from 0 to 9, so 10 is the first one out of
             // range and falls back to -1. Level 14 is also above the level count, yet it must
             // stay, as the level number may go on past the last level.
             Keys::Level.Set(14);
             Keys::Restart.Set(10);
         },
         [] {
             EXPECT_EQ(Keys::Restart.Get(), -1);
             EXPECT_EQ(Keys::Level.Get(), 14);
         }},
        {"more bonus levels than levels played",
         [] {
             // Level 5 means that 4 levels lie behind the player, so 9 bonus levels come down to
             // 4.
             Keys::Level.Set(5);
             Keys::BonuslvlPlayed.Set(9);
         },
         [] { EXPECT_EQ(Keys::BonuslvlPlayed.Get(), 4); }},
        {"bonus levels below zero", [] { Keys::BonuslvlPlayed.Set(INT32_MIN); },
         [] { EXPECT_EQ(Keys::BonuslvlPlayed.Get(), 0); }},
        {"a negative boost price", [] { Keys::ShieldPrice.Set(-1073741825); },
         [] { EXPECT_EQ(Keys::ShieldPrice.Get(), 40); }},
        {"coins as a float", [] { platform::KeyStore().SetFloat("Coins", 5000.5f); },
         [] { EXPECT_EQ(Keys::Coins.Get(), 5000); }},
        {"coins as a text", [] { platform::KeyStore().SetString("Coins", "3069"); },
         [] { EXPECT_EQ(Keys::Coins.Get(), 3069); }},
        {"coins as words", [] { platform::KeyStore().SetString("Coins", "lots"); },
         [] { EXPECT_EQ(Keys::Coins.Get(), 100); }},
        {"a shape code past the templates", [] { Keys::Shape.Set(99); }, [] { EXPECT_EQ(Keys::Shape.Get(), 5); }},
        {"a selected hand before the first", [] { Keys::SelectedHand.Set(-1); },
         [] { EXPECT_EQ(Keys::SelectedHand.Get(), 0); }},
        {"an unlock target below the items", [] { Keys::UnlockIndex.Set(-100); },
         [] { EXPECT_EQ(Keys::UnlockIndex.Get(), 0); }},
        {"a price index past the table", [] { Keys::ShapePrice.Set(99); },
         [] { EXPECT_EQ(Keys::ShapePrice.Get(), 12); }},
        {"a price index below the first", [] { Keys::ShapePrice.Set(-5); },
         [] { EXPECT_EQ(Keys::ShapePrice.Get(), 1); }},
        {"no shapes at all",
         [] {
             Keys::Level.Set(7);
             Keys::Shapes.Set("");
         },
         [] {
             EXPECT_EQ(Keys::Shapes.Get(), "012345");
             EXPECT_EQ(Keys::Level.Get(), 7);
         }},
        {"hands cut short", [] { Keys::Hands.Set("0023"); }, [] { EXPECT_EQ(Keys::Hands.Get(), "002300"); }},
        {"hands owned under other digits", [] { Keys::Hands.Set("111111"); },
         [] { EXPECT_EQ(Keys::Hands.Get(), "012345"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and before the store step, so no warning from an earlier case
        // enters the count.
        platform::Runtime runtime;
        c.store();
        RepairStoredProgress(10);
        c.expect();
        int warnings = 0;
        for (const platform::LogLine& line : Log::Captured())
            warnings += line.level == LogLevel::Warning;
        EXPECT_EQ(warnings, 1);
    }
}

// Several values sit on edges that must still pass: replay index 9 of 10 levels, the largest int
// as coins, price index 12, hand 0 and unlock target 5.
TEST(StoredProgressRepairTest, SoundProgressIsLeftAloneAndSaysNothing) {
    platform::Runtime runtime;
    Keys::Level.Set(23);
    Keys::BonuslvlPlayed.Set(3);
    Keys::Restart.Set(9);
    Keys::Coins.Set(2147483647);
    Keys::SpeedPrice.Set(1280);
    Keys::ShapePrice.Set(12);
    Keys::Hand.Set(0);
    Keys::UnlockHandIndex.Set(5);
    Keys::Shapes.Set("012345");
    Keys::Hands.Set("000340");
    RepairStoredProgress(10);
    EXPECT_EQ(Keys::Hands.Get(), "000340");
    EXPECT_EQ(Keys::ShapePrice.Get(), 12);
    EXPECT_EQ(Keys::Hand.Get(), 0);
    EXPECT_EQ(Keys::UnlockHandIndex.Get(), 5);
    EXPECT_EQ(Keys::Level.Get(), 23);
    EXPECT_EQ(Keys::BonuslvlPlayed.Get(), 3);
    EXPECT_EQ(Keys::Restart.Get(), 9);
    EXPECT_EQ(Keys::Coins.Get(), 2147483647);
    EXPECT_EQ(Keys::SpeedPrice.Get(), 1280);
    EXPECT_TRUE(Log::Captured().empty());
}

// The warning says what is wrong: a text of six digits is in the right form even when its digits are not.
TEST(StoredProgressRepairTest, AnOwnedItemTextIsWarnedAboutWhatIsWrongWithIt) {
    // A digit other than 0 counts as owned and is rewritten as its slot's number, so the 9 in slot
    // 3 of "000900" becomes 3. In "0x2" the x becomes 0, the 2 already fits slot 2, and the
    // missing slots are filled with 0. Ten digits are cut to the first six.
    const struct {
        const char* stored;
        const char* fault;
    } cases[] = {{"111111", "has a digit that is neither 0 nor its slot's number; it now reads \"012345\""},
                 {"000900", "neither 0 nor its slot's number; it now reads \"000300\""},
                 {"0x2", "is not six digits; it now reads \"002000\""},
                 {"0123456789", "is not six digits; it now reads \"012345\""}};
    for (const auto& c : cases) {
        platform::Runtime runtime;
        Keys::Hands.Set(c.stored);
        RepairStoredProgress(10);
        ASSERT_EQ(Log::Captured().size(), 1u) << c.stored;
        EXPECT_NE(Log::Captured().front().text.find(c.fault), std::string::npos) << Log::Captured().front().text;
    }
}

} // namespace
