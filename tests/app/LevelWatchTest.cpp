/*
 * Follows one level file through a good version, a bad one and a good one again, and checks what
 * LevelWatch makes of each. A poll returns true when the layout was reloaded; a refused file gives
 * false and an error in the log while the game stays at its menu. The file must exist before the
 * session and the watch are made.
 */
#include "app/LevelWatch.h"

#include "app/GameSession.h"
#include "app/GameWatch.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace platform;

namespace {

void Write(const std::filesystem::path& file, const std::string& text, int secondsLater) {
    std::ofstream(file) << text;
    // File times can be coarse: each write is dated clearly after the last.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() +
                                               std::chrono::seconds(secondsLater));
}

TEST(LevelWatch, ReloadsOnAGoodChangeAndKeepsTheOldLayoutOnABadOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("frimblo-watch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "level01.json";
    const std::string good = R"({"name": "Level 1", "length": 200, "items": [{"type": "obstacle", "x": 0, "z": 40}]})";
    Write(file, good, 0);
    LaunchSettings launch;
    launch.dataDir = dir;
    launch.logFile = dir / "log.txt";
    launch.diskStore = false;
    launch.start = ScenarioStart::Game;
    GameSession session(launch);
    Runtime& runtime = session.runtime();
    ASSERT_TRUE(runtime.RunUntil(GameWatch::IsMenu, 5.0));
    LevelWatch watch(runtime, dir);
    EXPECT_FALSE(watch.Poll()) << "nothing changed";

    Write(file, R"({"name": "Level 1", "length": -5})", 2);
    EXPECT_FALSE(watch.Poll());
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "Level layout not reloaded, the old one stays: level01.json"));
    EXPECT_TRUE(GameWatch::IsMenu()) << "the level goes on";

    // The text equals the first version, yet its later file time makes it a change: 4 seconds
    // ahead, against 2 for the bad write.
    Write(file, good, 4);
    EXPECT_TRUE(watch.Poll());
    EXPECT_TRUE(runtime.RunUntil(GameWatch::IsMenu, 5.0)) << "the level is set up again";
    // One write gives one reload, so a second poll finds nothing new.
    EXPECT_FALSE(watch.Poll());
    std::filesystem::remove_all(dir);
}

} // namespace
