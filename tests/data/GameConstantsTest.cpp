/*
 * Checks the game's shared constants, the loading of the level file into them, the parsing of
 * level records and the defaults of the stored keys. Much of this state is static and lives longer
 * than a call, so the tests lean on a new runtime to start it over. InitializeConstants applies
 * what the splash end sets, and SaveDataProgress::LoadData fills the level list once, trying again
 * on a later call if the file could not be read.
 */
#include "data/GameConstants.h"
#include "data/SaveDataProgress.h"
#include "data/StoredKeys.h"
#include "platform/Log.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using platform::Log;
using platform::LogLevel;

// Each test gets a runtime with a data folder of its own choosing; the log line expected by the
// level file test contains this path.
struct GameConstantsTest : ::testing::Test {
    platform::Runtime runtime{[] {
        platform::RuntimeOptions options;
        options.dataDir = "/tmp/frimblo-test-data";
        return options;
    }()};
};

TEST_F(GameConstantsTest, FreshInstallAtSplashEnd) {
    EXPECT_FALSE(GameConstants::canShowAd);
    GameConstants::InitializeConstants();
    EXPECT_EQ(GameConstants::LevelPerAd, 1);
    EXPECT_EQ(GameConstants::memorySize, 1024);
    EXPECT_FALSE(GameConstants::AdsRemoved);
    EXPECT_TRUE(GameConstants::canShowAd);
}

TEST_F(GameConstantsTest, AnyRemoveAdsValueButZeroRemovesAds) {
    // The value is tested against zero and not against 1, so 2 and -1 remove ads as well.
    for (int stored : {2, -1, 1}) {
        Keys::RemoveAds.Set(stored);
        GameConstants::InitializeConstants();
        EXPECT_TRUE(GameConstants::AdsRemoved) << stored;
    }
    Keys::RemoveAds.Set(0);
    GameConstants::InitializeConstants();
    EXPECT_FALSE(GameConstants::AdsRemoved);
}

TEST_F(GameConstantsTest, SplashEndLeavesRunFlagsAloneAndANewProcessStartsOver) {
    GameConstants::LevelStarted = true;
    // The flag and the shield time differ: the time goes from 10 to 10 + 9 = 19 and is set back to
    // 10 at splash end, while LevelStarted keeps its value.
    GameConstants::shieldTime += 3 * 3;
    GameConstants::InitializeConstants();
    EXPECT_TRUE(GameConstants::LevelStarted);
    EXPECT_FLOAT_EQ(GameConstants::shieldTime, 10.0f); // reset at splash end
    GameConstants::shieldTime += 9;
    EXPECT_FLOAT_EQ(GameConstants::shieldTime, 19.0f);

    // Building another runtime stands for starting the process again, which resets the static
    // values and empties the level list.
    platform::Runtime newProcess;
    EXPECT_FALSE(GameConstants::LevelStarted);
    EXPECT_FLOAT_EQ(GameConstants::shieldTime, 10.0f);
    EXPECT_TRUE(GameConstants::Instance().level.empty());
}

TEST_F(GameConstantsTest, LevelFileLoadsOnceWithItsLogLines) {
    EXPECT_TRUE(GameConstants::Instance().level.empty());
    SaveDataProgress::LoadData();
    ASSERT_GE(GameConstants::Instance().level.size(), 3u);
    EXPECT_EQ(GameConstants::Instance().level[0]._levelNo, 1);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Info, "Data Loaded./tmp/frimblo-test-data/data.json"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Info, "File Loaded."));

    // A second load that read the file again would add its log lines, so an unchanged count shows
    // that it returned early.
    const std::size_t lines = Log::Captured().size();
    SaveDataProgress::LoadData();
    EXPECT_EQ(Log::Captured().size(), lines);
}

TEST_F(GameConstantsTest, MissingOrMalformedLevelFileKeepsTheOldStateForALaterTry) {
    const auto assets = platform::Resources::Root();
    const auto scratch = std::filesystem::temp_directory_path() / "frimblo-bad-assets";
    std::filesystem::create_directories(scratch / "LevelJson");
    // The temporary stream closes at the end of the statement, so the cut-off text is on disk
    // before LoadData reads it.
    std::ofstream(scratch / "LevelJson" / "data.json") << "{\"level\": [ {\"_levelNo\": 1,";
    platform::Resources::SetRoot(scratch);
    SaveDataProgress::LoadData();
    // The flag has to stay true after a failure, as it lets the next call try again.
    EXPECT_TRUE(SaveDataProgress::isFirstTime);
    EXPECT_TRUE(GameConstants::Instance().level.empty());
    EXPECT_FALSE(Log::HasCaptured(LogLevel::Info, "File Loaded."));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Warning, "The level file LevelJson/data could not be read: "));

    std::ofstream(scratch / "LevelJson" / "data.json") << R"({"level": [{"_levelNo": 7}]})";
    SaveDataProgress::LoadData();
    // The root and the folder are dealt with before the ASSERT, which would leave the test at once
    // on failure.
    platform::Resources::SetRoot(assets);
    std::filesystem::remove_all(scratch);
    ASSERT_EQ(GameConstants::Instance().level.size(), 1u);
    EXPECT_EQ(GameConstants::Instance().level[0]._levelNo, 7);
    EXPECT_EQ(GameConstants::Instance().level[0]._bodyPos.size(), 10u); // missing keys keep their defaults
}

TEST(LevelRecordTest, NumbersThatAreNoThirtyTwoBitWholeNumberAreRefused) {
    // The cases are a number far too large, a fraction, 1e10 above the limit of 2147483647, text
    // in place of a list or a number, and a list in place of the record.
    for (const char* record : {R"({"_levelNo": 6.6e85})", R"({"_levelNo": 2.5})", R"({"_floor": [0, 1e10, 8]})",
                               R"({"_gate": "cherry"})", R"({"_machine": [0, "1"]})", "[1, 2]"}) {
        EXPECT_THROW(static_cast<void>(nlohmann::json::parse(record).get<Levels>()), std::out_of_range) << record;
    }
    // 3.0 is written as a fraction but has a whole value, so it is accepted as 3.
    const Levels whole = nlohmann::json::parse(R"({"_levelNo": 3.0, "_floor": [0, 1, 9]})").get<Levels>();
    EXPECT_EQ(whole._levelNo, 3);
    EXPECT_EQ(whole._floor, (std::vector<std::int32_t>{0, 1, 9}));
    EXPECT_EQ(whole._machine.size(), 7u); // a missing field keeps its default
}

TEST(StoredKeysTest, FreshInstallDefaults) {
    platform::Runtime runtime;
    EXPECT_EQ(Keys::Level.Get(), 1);
    EXPECT_EQ(Keys::Coins.Get(), 100);
    EXPECT_EQ(Keys::SpeedPrice.Get(), 40);
    EXPECT_EQ(Keys::Shape.Get(), 5);
    EXPECT_EQ(Keys::Hand.Get(), 5);
    EXPECT_EQ(Keys::Shapes.Get(), "012345");
    EXPECT_EQ(Keys::Hands.Get(), "000000");
    EXPECT_EQ(Keys::ShapePrice.Get(), 1);
    EXPECT_FLOAT_EQ(Keys::Render.Get(), 1.0f);
    EXPECT_EQ(Keys::UnlockIndex.Get(6), 6); // a reader with a default of its own
    EXPECT_TRUE(Keys::Haptic.IsSet() && Keys::Sound.IsSet() && Keys::Music.IsSet());
    // Unlike a default handed out by Get, Exists reports whether an entry is really stored.
    EXPECT_FALSE(Keys::Restart.Exists());
}

} // namespace
