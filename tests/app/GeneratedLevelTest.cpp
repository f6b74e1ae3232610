/*
 * Plays the generated track of each level record with the autopilot and expects every one to be
 * won. Each pass launches a session of its own with the record's number, runs the autoplay with
 * default settings and collects the outcomes through a callback.
 */
#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "data/GameConstants.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

// What `frimblo --headless --generated-level N --autoplay 1` does, for every record of the shipped level file.
TEST(GeneratedLevelPlay, TheAutopilotPlaysEveryRecordsTrackToItsFinish) {
    const auto dir = std::filesystem::temp_directory_path() / ("frimblo-generated-" + std::to_string(::getpid()));
    for (int record = 1;; ++record) {
        LaunchSettings launch;
        launch.dataDir = dir;
        launch.logFile = dir / "log.txt";
        launch.diskStore = false;
        launch.generatedLevel = record;
        GameSession session(launch);
        // The number of records is read once a session exists, so the loop has no bound in its
        // head and breaks after the last record.
        const int records = static_cast<int>(GameConstants::Instance().level.size());
        ASSERT_GE(records, 5);
        std::vector<LevelOutcome> outcomes;
        RunAutoplay(session, {}, [&](const LevelOutcome& outcome) { outcomes.push_back(outcome); });
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].result, "won") << "record " << record << ": " << DescribeOutcome(outcomes[0]);
        // The record selects the track, not the level number, which stays 1 for all of them.
        EXPECT_EQ(outcomes[0].level, 1);
        EXPECT_TRUE(
            Log::HasCaptured(LogLevel::Info, "Generated track: record " + std::to_string(record) + " laid out"));
        if (record == records) break;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
