/*
 * Checks that events sent to two analytics services end up in one ordered record, in a file of
 * JSON lines when one is open, and that the switches for collecting are respected. It also checks
 * how a dependency check hands its answer from a worker thread back to the main thread. Most tests
 * send events through the services and compare the recorded text lines. Work posted from the
 * worker becomes visible only after a frame has run. A crash reporter with a collection switch of
 * its own is tested last.
 */
#include "platform/Runtime.h"
#include "platform/services/ads/AdMediationSdk.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/services/crash/CrashReporter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using Lines = std::vector<std::string>;

class AnalyticsTest : public ::testing::Test {
protected:
    Lines Recorded() { return AnalyticsControl().recorder().Lines(); }

    // Taken while the fixture is built, on the thread that also runs the test body, so it can be
    // compared with the thread of a continuation later.
    const std::thread::id mainThread = std::this_thread::get_id();
    Runtime runtime;
    AnalyticsService& analytics = Analytics();
    GameplayAnalytics& gameplay = GameplayAnalyticsService();
};

TEST_F(AnalyticsTest, EventsOfBothServicesAreRecordedInOrderWithTheirParameters) {
    // The calls alternate between the services, so the expected lines prove one common order and
    // not merely an order within each service.
    gameplay.NewProgressionEvent(ProgressionStatus::Start, "Level 3");
    analytics.LogEvent("Level_Start", "Level", 3);
    analytics.LogEvent("Score", "Win_Score", "Doubled");
    gameplay.NewDesignEvent("Socre: Win_Score: Doubled");
    gameplay.NewDesignEvent("Level_Revive:Level", 3);
    gameplay.NewProgressionEvent(ProgressionStatus::Complete, "Bonus_Level 2", "Score 1200");
    gameplay.NewProgressionEvent(ProgressionStatus::Fail, "Level 4");
    gameplay.NewAdEvent(AdEventAction::FailedShow, AdEventType::OfferWall, "MaxAd", "mrec-unit");
    analytics.LogEvent("ad_impression", {{"ad_platform", std::string("mediation")},
                                         {"ad_source", std::string("SimNet")},
                                         {"value", 0.0125},
                                         {"currency", std::string("USD")}});
    EXPECT_EQ(Recorded(), (Lines{
                              "gameplay progression start part1=Level 3",
                              "analytics event Level_Start Level=3",
                              "analytics event Score Win_Score=Doubled",
                              "gameplay design Socre: Win_Score: Doubled",
                              "gameplay design Level_Revive:Level value=3",
                              "gameplay progression complete part1=Bonus_Level 2 part2=Score 1200",
                              "gameplay progression fail part1=Level 4",
                              "gameplay ad failed_show ad_type=offer_wall network=MaxAd placement=mrec-unit",
                              "analytics event ad_impression ad_platform=mediation ad_source=SimNet value=0.0125 "
                              "currency=USD",
                          }));
    // Index 1 is the second event sent, Level_Start. Its text line shows only a 3, so the type of
    // the stored value is checked on the event itself.
    const AnalyticsEvent& start = AnalyticsControl().recorder().Events().at(1);
    EXPECT_EQ(*start.Find("Level"), AnalyticsValue(std::int64_t{3})); // integers stay integers
}

TEST_F(AnalyticsTest, CollectionOffDropsAnalyticsEventsOnly) {
    analytics.SetCollectionEnabled(false);
    analytics.LogEvent("Level_End", "Level", 1);
    gameplay.NewDesignEvent("Star_Player: Level", 4); // the second service has no switch
    analytics.SetCollectionEnabled(true);
    analytics.LogEvent("Level_End", "Level", 2);
    EXPECT_EQ(Recorded(), (Lines{"gameplay design Star_Player: Level value=4", "analytics event Level_End Level=2"}));
}

TEST_F(AnalyticsTest, RecorderKeepsTheLastEvents) {
    // With room for two events, the third pushes out the oldest, so e1 is gone and e2 and e3
    // remain in order.
    EventRecorder recorder(2);
    for (int i = 1; i <= 3; ++i)
        recorder.Record({"analytics", AnalyticsKind::Event, "e" + std::to_string(i), {}, 0});
    EXPECT_EQ(recorder.Lines(), (Lines{"analytics event e2", "analytics event e3"}));
}

TEST_F(AnalyticsTest, FileSinkAppendsOneParseableJsonObjectPerLine) {
    const auto dir = std::filesystem::temp_directory_path() / "frimblo-analytics-test";
    // The sink appends, so lines left by an earlier run would break the count of two below.
    std::filesystem::remove_all(dir);
    // The folder "nested" does not exist yet, so opening the sink has to create the missing
    // folders.
    const auto path = dir / "nested" / AnalyticsSystem::kFileName;
    AnalyticsControl().OpenFileSink(path);
    // Six frames of a sixtieth of a second make 0.1 seconds, the time expected in the first line.
    runtime.RunFrames(6);
    analytics.LogEvent("ad_impression",
                       {{"ad_source", std::string("Net\xff")}, {"value", 0.5}, {"n", std::int64_t{7}}});
    AnalyticsControl().CloseFileSink();
    AnalyticsControl().OpenFileSink(path); // a new session appends
    gameplay.NewDesignEvent("Game_Exit: Exit: Exited");

    // The second sink is still open here, so its line must already have been written out without a
    // close.
    std::ifstream file(path);
    // The ordered JSON type keeps members in file order. A plain one would sort them by name and
    // hide a wrong order.
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(nlohmann::ordered_json::parse(line));
    // ASSERT, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["service"], "analytics");
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["name"], "ad_impression");
    EXPECT_NEAR(lines[0]["time"].get<double>(), 0.1, 1e-6);
    // In order, and a byte that is not UTF-8 replaced.
    EXPECT_EQ(lines[0]["parameters"].dump(), "{\"ad_source\":\"Net\xEF\xBF\xBD\",\"value\":0.5,\"n\":7}");
    EXPECT_EQ(lines[1]["name"], "Game_Exit: Exit: Exited");
    EXPECT_EQ(lines[1]["kind"], "design");
    std::filesystem::remove_all(dir);
}

TEST_F(AnalyticsTest, RevenueReportsOfTheAdSdkReachTheSecondServiceOnceSubscribed) {
    const AdInfo info{"rewarded-unit", "rewarded", "SimNet", "", 0.02};
    // Sent before the subscription, so it must leave no line. Of the reports sent, only the one
    // after subscribing is expected.
    AdSdk().onAnyRevenuePaid.Invoke("test", info);
    gameplay.SubscribeToAdRevenueReports();
    // Subscribing twice must not double the reports: the single report below gives a single line.
    gameplay.SubscribeToAdRevenueReports();
    AdSdk().onAnyRevenuePaid.Invoke("test", info);
    EXPECT_EQ(
        Recorded(),
        Lines{"gameplay ad_revenue ad_revenue network=SimNet ad_unit=rewarded-unit format=rewarded revenue=0.02"});
}

// The boot pattern: the continuation runs on a worker, writes only atomics, and posts everything else to the
// main thread, where it is seen from the next frame on.
TEST_F(AnalyticsTest, DependencyCheckContinuationRunsOnAWorkerAndPostsToTheMainThread) {
    for (DependencyStatus answer : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
        SCOPED_TRACE(DependencyStatusName(answer));
        // Each answer gets its own runtime, so records and switches from the first round cannot
        // leak into the second. The services are looked up after it is made.
        Runtime fresh;
        AnalyticsSystem& system = AnalyticsControl();
        system.analytics().dependencyStatus = answer;
        // Collection starts switched off, so that finding it on at the end proves the continuation
        // did it.
        system.analytics().SetCollectionEnabled(false);
        // Written on the worker and read on the main thread, hence atomic. The plain variables
        // below are read only after WaitForWorker has returned or are written on the main thread.
        std::atomic<bool> servicesLoaded = false;
        std::atomic<bool> ranOnMainThread = false;
        std::thread::id continuationThread;
        std::vector<std::string> seenOnMain;

        // The continuation refers to locals of this loop round, so the round must not end before
        // the worker is done.
        system.analytics().CheckAndFixDependenciesAsync([&](DependencyStatus status) {
            continuationThread = std::this_thread::get_id();
            if (status == DependencyStatus::Available) {
                servicesLoaded = true;
                Runtime::Current().PostToMainThread([&] {
                    ranOnMainThread = std::this_thread::get_id() == mainThread;
                    seenOnMain.push_back("fetch");
                });
            } else {
                // The status is captured by value, because the posted work runs on a later frame,
                // when the continuation and its parameter are gone.
                Runtime::Current().PostToMainThread(
                    [&, status] { seenOnMain.push_back(std::string("error ") + DependencyStatusName(status)); });
            }
            Analytics().SetCollectionEnabled(true);
            Crashes().SetCollectionEnabled(true);
        });
        // Waits until the continuation has finished, which makes the check for an empty list below
        // meaningful.
        system.WaitForWorker();
        EXPECT_NE(continuationThread, mainThread);
        EXPECT_TRUE(seenOnMain.empty()); // not before the next frame
        fresh.Frame();

        const bool available = answer == DependencyStatus::Available;
        EXPECT_EQ(servicesLoaded, available);
        // When the answer is unavailable, the flag stays false because the work that sets it is
        // never posted.
        EXPECT_EQ(ranOnMainThread, available);
        EXPECT_EQ(seenOnMain, Lines{available ? "fetch" : "error UnavailableMissing"});
        EXPECT_TRUE(system.analytics().IsCollectionEnabled());
        EXPECT_TRUE(Crashes().IsCollectionEnabled());
        // A single entry shows that crash collecting was switched on exactly once.
        EXPECT_EQ(Crashes().SwitchChanges(), Lines{"collection on"});
    }
}

// A slow check answers once its delay of game time has passed, and the call that hands it over returns only
// after the continuation has run, so every run sees the answer on the same frame.
TEST(DependencyCheckTest, ASlowCheckAnswersAfterItsDelayOnTheSameFrameEveryRun) {
    Runtime fresh;
    AnalyticsService& analytics = AnalyticsControl().analytics();
    // A delay of 1 second is checked at 0.9 and at 1.1 seconds. No wait for the worker is needed,
    // since the frame that hands over the answer also waits for the continuation.
    analytics.dependencyDelaySeconds = 1.0;
    std::atomic<bool> answered = false;
    analytics.CheckAndFixDependenciesAsync([&](DependencyStatus) { answered = true; });
    fresh.RunSeconds(0.9);
    EXPECT_FALSE(answered);
    fresh.RunSeconds(0.2);
    EXPECT_TRUE(answered);
}

TEST(CrashReporterTest, KeepsErrorsOnlyWhileCollecting) {
    Runtime runtime;
    CrashReporter& crashes = Crashes();
    // Collection is still off, so this error is dropped and not kept for later.
    crashes.RecordError("before");
    crashes.SetCollectionEnabled(true);
    crashes.RecordError("during");
    crashes.SetCollectionEnabled(false);
    // Switching off stops new errors from being kept but does not remove those already stored.
    EXPECT_EQ(crashes.Errors(), Lines{"during"});
    EXPECT_EQ(crashes.SwitchChanges(), (Lines{"collection on", "collection off"}));
}

} // namespace
} // namespace platform
