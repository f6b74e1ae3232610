#include "app/Autopilot.h"

#include "app/GameSession.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::Bounds;
using platform::Vec3;

namespace {

// A wall of the track's usual kind: 3 wide, thin along z, centred at (x, z).
Bounds Wall(float x, float z) {
    return {{x - 1.5f, 0.0f, z - 0.3f}, {x + 1.5f, 2.0f, z + 0.3f}};
}

TEST(Autopilot, ChasesTheNearestLooseDonutAhead) {
    const Autopilot pilot;
    const Vec3 head{0.0f, 0.0f, 10.0f};
    // The one behind the hand and the one further ahead do not count.
    const std::vector<Vec3> donuts{{4.0f, 0.4f, 5.0f}, {-3.0f, 0.4f, 30.0f}, {2.0f, 0.4f, 50.0f}};
    EXPECT_FLOAT_EQ(pilot.ChooseX(head, donuts, {}, 5.0f), -3.0f);
    EXPECT_FLOAT_EQ(pilot.ChooseX(head, {}, {}, 5.0f), 0.0f);
}

TEST(Autopilot, LeavesAWallsLaneRatherThanChaseADonutBehindIt) {
    const Autopilot pilot;
    const Bounds wall = Wall(0.0f, 72.0f);
    const float x = pilot.ChooseX({0.0f, 0.0f, 60.0f}, {{0.0f, 0.4f, 75.0f}}, {wall}, 5.0f);
    EXPECT_TRUE(x < wall.min.x - 1.0f || x > wall.max.x + 1.0f) << x;
}

// Just before the first of two staggered walls, on its free side: the lane past the second wall lies across the
// first one, so the hand stays on its side until the first wall is behind it.
TEST(Autopilot, NeverCrossesANearWallToReachALane) {
    const Autopilot pilot;
    const Bounds first = Wall(-2.0f, 80.0f);
    const float x = pilot.ChooseX({1.0f, 0.0f, 74.0f}, {}, {first, Wall(3.0f, 92.0f)}, 5.0f);
    EXPECT_GT(x, first.max.x + 1.0f);
}

} // namespace

namespace {

// From the boot scene, as `frimblo --headless --autoplay` plays: each level won or retried, and the win screen
// and the shape-unlock panel left through their own controls.
TEST(Autopilot, PlaysSeveralLevelsWithoutAnErrorLine) {
    LaunchSettings launch;
    launch.diskStore = false;
    launch.dataDir = std::filesystem::temp_directory_path();
    launch.logFile = launch.dataDir / "frimblo-autopilot-test.log";
    GameSession session(launch);
    AutoplaySettings settings;
    settings.levels = 4;
    std::vector<LevelOutcome> outcomes;
    RunAutoplay(session, settings, [&](const LevelOutcome& outcome) { outcomes.push_back(outcome); });
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes.back().level, 4) << DescribeOutcome(outcomes.back());
    for (const platform::LogLine& line : platform::Log::Captured())
        EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
}

} // namespace
