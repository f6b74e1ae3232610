#include "app/Replay.h"

#include "platform/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using platform::Json;

namespace {

LaunchSettings Launch(const std::filesystem::path& dir) {
    LaunchSettings launch;
    launch.dataDir = dir;
    launch.logFile = dir / "log.txt";
    launch.diskStore = false;
    launch.storeSeed = {{"Coins", 250}};
    launch.seed = 7;
    return launch;
}

// The report without its log: the remote settings answer on a worker thread, so their lines may come a frame
// apart and carry the wall-clock time of the fetch.
ReportJson WithoutLog(ReportJson report) {
    report.erase("log");
    return report;
}

// Two levels played by the beginner (who fails and retries) and the good pilot's win screens and panels, written
// down through a file and played back: the same end in every part of the report.
TEST(Replay, ARecordedRunReplaysToTheIdenticalFinalReport) {
    const auto dir = std::filesystem::temp_directory_path() / ("frimblo-replay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const LaunchSettings launch = Launch(dir);
    RecordedRun recorded = StartRecording(launch);
    ReportJson original;
    {
        GameSession session(launch);
        AutoplaySettings settings;
        settings.levels = 3;
        settings.skill = PilotSkill::Beginner;
        InputLog inputs;
        inputs.recording = true;
        RunAutoplay(
            session, settings, [](const LevelOutcome&) {}, inputs);
        recorded.inputs = inputs.events;
        recorded.endFrame = session.runtime().clock().frame;
        original = BuildReport("end");
    }
    ASSERT_GT(recorded.inputs.size(), 100u);
    SaveReplay(recorded, dir / "run.json");
    const ReportJson replayed = PlayBack(LoadReplay(dir / "run.json"), launch);
    EXPECT_EQ(WithoutLog(replayed), WithoutLog(original)) << ReportText(replayed, 1);
    EXPECT_EQ(replayed["store"]["Coins"], original["store"]["Coins"]);
    std::filesystem::remove_all(dir);
}

TEST(Replay, ABadFileIsRefusedWithItsPlace) {
    const auto message = [](const Json& json) {
        try {
            ReplayFromJson(json, "run.json");
        } catch (const ReplayError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_NE(message(Json::array()).find("must be a JSON object"), std::string::npos);
    EXPECT_NE(message({{"version", 9}}).find("not a version 1 replay"), std::string::npos);
    const Json late = {{"version", 1},
                       {"seed", 1},
                       {"endFrame", 10},
                       {"inputs", Json::array({{{"frame", 12}, {"kind", "steer"}, {"x", 1.0}}})}};
    EXPECT_NE(message(late).find("run.json input 0: frame 12 is out of order"), std::string::npos);
}

} // namespace
