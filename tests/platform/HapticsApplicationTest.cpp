/*
 * Checks state kept behind the static calls of Haptics and Application: pulses, memory, version,
 * network, return from the background and quitting. A test builds a Runtime first and then sets
 * and reads values through those calls; two of the tests build a second Runtime to show that its
 * start puts the state back. Overrides stand in for what the system or the build would report.
 */
#include "platform/Application.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::ElementsAre;

TEST(HapticsTest, DeliversAndRecordsPulsesOnlyWhileSwitchedOn) {
    Runtime runtime;
    std::vector<HapticKind> output;
    Haptics::SetOutput([&](HapticKind kind) { output.push_back(kind); });
    EXPECT_TRUE(Haptics::Enabled());
    runtime.RunFrames(6);
    Haptics::Pulse(HapticKind::RigidImpact);
    Haptics::SetEnabled(false);
    // Dropped rather than kept for later: it is in neither output nor Delivered after pulses are
    // switched on again.
    Haptics::Pulse(HapticKind::Failure);
    Haptics::SetEnabled(true);
    Haptics::Pulse(HapticKind::Success);
    EXPECT_THAT(output, ElementsAre(HapticKind::RigidImpact, HapticKind::Success));
    ASSERT_EQ(Haptics::Delivered().size(), 2u);
    EXPECT_EQ(Haptics::Delivered()[0].kind, HapticKind::RigidImpact);
    // Six frames of 1/60 second come to 0.1 seconds, the time recorded with the pulse.
    EXPECT_NEAR(Haptics::Delivered()[0].time, 0.1, 1e-6);
    EXPECT_EQ(HapticKindName(HapticKind::MediumImpact), "mediumImpact");

    Haptics::SetEnabled(false);
    Runtime next; // a new run starts switched on with nothing recorded
    EXPECT_TRUE(Haptics::Enabled());
    EXPECT_TRUE(Haptics::Delivered().empty());
}

TEST(ApplicationTest, MemoryComesFromTheSystemUnlessOverridden) {
    Runtime runtime;
    // 8049664 kB / 1024 = 7861 MB; a line that is missing or holds no number gives nullopt instead
    // of 0.
    EXPECT_EQ(Application::ParseMemInfoMb("MemTotal:        8049664 kB\nMemFree: 1 kB\n"), 7861);
    EXPECT_EQ(Application::ParseMemInfoMb("MemFree: 1 kB\n"), std::nullopt);
    EXPECT_EQ(Application::ParseMemInfoMb("MemTotal: lots\n"), std::nullopt);
    EXPECT_GT(Application::SystemMemoryMb(), 0); // /proc/meminfo
    Application::SetSystemMemoryOverride(512);
    EXPECT_EQ(Application::SystemMemoryMb(), 512);
    // nullopt takes the override away, so the system is asked again.
    Application::SetSystemMemoryOverride(std::nullopt);
    EXPECT_GT(Application::SystemMemoryMb(), 0);
}

TEST(ApplicationTest, VersionComesFromTheBuildUnlessOverridden) {
    Runtime runtime;
    const std::string built = Application::Version();
    EXPECT_FALSE(built.empty());
    Application::SetVersionOverride("2.7.1");
    EXPECT_EQ(Application::Version(), "2.7.1");
    Runtime next;
    EXPECT_EQ(Application::Version(), built);
}

TEST(ApplicationTest, NetworkOverrides) {
    Runtime runtime;
    Application::SetNetworkOverride(NetworkOverride::Offline);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    Application::SetNetworkOverride(NetworkOverride::Online);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaLocalArea);
}

TEST(ApplicationTest, ReturnFromBackgroundRunsSubscribersGuardedInOrder) {
    Runtime runtime;
    std::vector<int> calls;
    Application::OnReturnFromBackground([&] { calls.push_back(1); });
    Application::OnReturnFromBackground([] { throw std::runtime_error("resume failed"); });
    const int later = Application::OnReturnFromBackground([&] { calls.push_back(3); });
    // The throwing subscriber runs between the other two: 3 is still noted, the error goes to the
    // log, and the second round, without later, adds just 1.
    Application::RaiseReturnFromBackground();
    Application::Unsubscribe(later);
    Application::RaiseReturnFromBackground();
    EXPECT_THAT(calls, ElementsAre(1, 3, 1));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "resume failed"));
}

TEST(ApplicationTest, SettingsAndQuit) {
    Runtime runtime;
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    Application::SetTargetFrameRate(60);
    Application::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(Application::GetSleepTimeout(), SleepTimeout::NeverSleep);
    // Quit raises a flag and returns; the test goes on to read it in two places.
    Application::Quit();
    EXPECT_TRUE(runtime.QuitRequested());
    EXPECT_TRUE(Application::QuitRequested());
}

} // namespace
} // namespace platform
