/*
 * Boots the splash scene in a simulated runtime and follows it into the game, checking the loading
 * bar, the analytics start, the delayed ad SDK start and the survival of single-instance objects.
 * SplashTest installs the scenes, and its helpers run frames until the game scene is active;
 * settings that the boot reads must be made before Boot is called. The consent tests create Data
 * alone and script the consent service before the first frame runs. Results are read from the log,
 * the analytics recorder and the services' journals.
 */
#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/services/consent/SimulatedConsent.h"
#include "platform/services/crash/CrashReporter.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "services/AdsManager.h"
#include "services/Data.h"
#include "services/GenericSingletonClass.h"
#include "services/SmoothLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

bool SentSplashEvent() {
    const auto lines = AnalyticsControl().recorder().Lines();
    return std::ranges::any_of(lines, [](const std::string& line) { return line.find("Splash_Screen") != line.npos; });
}

bool SdkStartRequested() {
    return std::ranges::any_of(SimulatedAds().Journal(), [](const AdJournalEntry& entry) {
        return entry.isCall && entry.what == "InitializeSdk";
    });
}

struct SplashTest : ::testing::Test {
    Runtime runtime;

    // The game scene is installed without boot objects of its own, so those found later come from
    // the splash. The dependency check finishes on a worker thread; waiting for it here keeps its
    // result from arriving at a different frame on each run.
    void Boot() {
        InstallScenes(runtime, {.levels = {}, .bonusLevels = {}, .bootObjectsInGame = false});
        runtime.scenes().LoadScene(kSplashScene);
        runtime.RunFrames(2); // the scene comes in, then Data starts the dependency check
        AnalyticsControl().WaitForWorker();
    }
    bool InGame() { return runtime.scenes().ActiveSceneIndex() == kGameScene; }
    // Runs until the game scene is in, keeping the percentage texts the bar showed.
    std::vector<int> RunUntilGame() {
        std::vector<int> shown;
        // The limit is on the runtime's clock and not on this call, so a second call has only what
        // the first left of the ten seconds. Running out ends the loop without an error, so
        // callers must check InGame themselves.
        while (!InGame() && Time::Now() < 10.0f) {
            runtime.Frame();
            // The loader can be absent in a frame, for instance once the game scene has replaced
            // the splash, so that frame adds no value. std::stoi reads the leading digits and
            // ignores what follows, but throws on text that starts with none.
            if (auto* loader = FindObjectOfType<SmoothLoader>(); loader && loader->m_LoadingText)
                shown.push_back(std::stoi(loader->m_LoadingText->text));
        }
        return shown;
    }
};

TEST_F(SplashTest, AnInstantLoadStillFillsTheBarForTwoSecondsInWholePercentsThenSetsConstantsAndEntersTheGame) {
    // With the load itself taking no time, the two seconds measured below can come only from the
    // bar.
    runtime.scenes().SetAsyncLoadSeconds(0.0f);
    Boot();
    const std::vector<int> shown = RunUntilGame();
    ASSERT_TRUE(InGame());
    EXPECT_GE(Time::Now(), 2.0f);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::ranges::is_sorted(shown));
    EXPECT_GE(shown.back(), 99); // the frame that reaches 100% also lets the game scene in
    EXPECT_LE(shown.front(), 1);
    EXPECT_TRUE(Data::ServicesLoaded());
    EXPECT_TRUE(SentSplashEvent());
    EXPECT_TRUE(GameConstants::canShowAd); // only the constants' initialisation sets it
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(Application::GetSleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_TRUE(GameplayAnalyticsService().IsInitialized() && GameplayAnalyticsService().IsSubscribedToAdRevenue());
}

// The status is set before Boot because booting starts the check. A failure costs the splash event
// and leaves the services marked as not loaded, but it must not hold up the way into the game.
TEST_F(SplashTest, AFailedDependencyCheckLogsItsStatusSendsNoSplashEventAndStillReachesTheGame) {
    AnalyticsControl().analytics().dependencyStatus = DependencyStatus::UnavailableUpdateRequired;
    Boot();
    RunUntilGame();
    EXPECT_TRUE(InGame());
    EXPECT_FALSE(Data::ServicesLoaded());
    EXPECT_FALSE(SentSplashEvent());
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "UnavailableUpdateRequired"));
    EXPECT_TRUE(Analytics().IsCollectionEnabled());
    EXPECT_TRUE(Crashes().IsCollectionEnabled());
}

TEST_F(SplashTest, TheAdSdkStartsTwoSecondsAfterBootUnlessTheStoredSwitchForbidsItAtBootAndOnEveryRetry) {
    for (int showAds : {1, 0}) {
        SCOPED_TRACE(showAds);
        // Each value gets a new Runtime, so the clock and the ad journal start over; otherwise the
        // start request made in the first pass would still be found in the second.
        Runtime fresh;
        Keys::ShowMaxAds.Set(showAds);
        InstallScenes(fresh, {.levels = {}, .bonusLevels = {}, .bootObjectsInGame = false});
        fresh.scenes().LoadScene(kSplashScene);
        fresh.RunSeconds(1.9);
        EXPECT_FALSE(SdkStartRequested());
        fresh.RunSeconds(0.3);
        EXPECT_EQ(SdkStartRequested(), showAds == 1);
        // With the switch on, the request has been seen and the pass is done. With it off, the run
        // goes on through the game and the restart scene, since a retry must not start the SDK
        // either.
        if (showAds == 1) continue;
        fresh.RunUntil([&] { return fresh.scenes().ActiveSceneIndex() == kGameScene; }, 5.0);
        fresh.scenes().LoadScene(kRestartScene);
        fresh.RunUntil([&] { return fresh.scenes().ActiveSceneIndex() == kGameScene; }, 5.0);
        fresh.RunSeconds(1.0);
        EXPECT_FALSE(SdkStartRequested());
    }
}

TEST_F(SplashTest, ReturningFromTheBackgroundBeforeTheConstantsAreSetShowsNoAppOpenAd) {
    Boot();
    // Half a second is well before the bar's two seconds are over, so canShowAd has not been set
    // yet and the return must not cause any app-open entry in the journal, not even a load.
    runtime.RunSeconds(0.5);
    Application::RaiseReturnFromBackground();
    runtime.RunFrames(2);
    EXPECT_FALSE(GameConstants::canShowAd);
    EXPECT_TRUE(std::ranges::none_of(SimulatedAds().Journal(), [](const AdJournalEntry& entry) {
        return entry.what.find("app_open") != std::string::npos;
    }));
}

TEST_F(SplashTest, LoadingTheSplashAgainKeepsOneOfEachBootObject) {
    Boot();
    RunUntilGame();
    // The second splash creates its boot objects again beside the surviving ones; the extra frames
    // give the copies time to remove themselves.
    runtime.scenes().LoadScene(kSplashScene);
    runtime.RunFrames(3);
    EXPECT_EQ(FindObjectsOfType<Data>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<AdsManager>().size(), 1u);
    RunUntilGame();
    EXPECT_TRUE(InGame());
    EXPECT_EQ(FindObjectsOfType<Data>().size(), 1u);
}

// A minimal singleton; the name constant is what Instance() calls the object it creates.
struct Probe : GenericSingletonClass<Probe> {
    static constexpr const char* kObjectName = "Probe";
};

// Find only looks and returns null when there is none, while Instance creates one on demand and
// then keeps returning it. The scene change checks two things: the first object outlives its
// scene, and the copy, object included, is gone.
TEST(GenericSingletonTest, InstanceMakesOneNamedAfterTheTypeAndALaterCopyRemovesItself) {
    Runtime runtime;
    runtime.scenes().AddScene("a", [] {});
    runtime.scenes().AddScene("b", [] {});
    runtime.scenes().LoadScene(0);
    runtime.Frame();
    EXPECT_EQ(Probe::Find(), nullptr);
    Probe& made = Probe::Instance();
    EXPECT_EQ(made.gameObject().Name(), "Probe");
    EXPECT_EQ(&Probe::Instance(), &made);

    GameObject& copy = GameObject::Create("Copy");
    copy.AddComponent<Probe>();
    runtime.scenes().LoadScene(1);
    runtime.RunFrames(2);
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(Probe::Find(), &made);
    EXPECT_EQ(GameObject::Find("Copy"), nullptr);
}

// Data alone, with the consent service's device and answers set by each case.
struct ConsentTest : ::testing::Test {
    Runtime runtime;
    SimulatedConsent& consent = SimulatedConsentService();

    // The mode is set after the component is added but before any frame has run, so callers can
    // still change the returned Data or the consent service before the request goes out.
    Data& StartData(bool testMode) {
        Data& data = GameObject::Create("Data").AddComponent<Data>();
        data.consentTestMode = testMode;
        return data;
    }
};

TEST_F(ConsentTest, TestModeAsksForTheEeaSetUpOnTheTestDevicesAndTheRequiredFormIsShownAndDismissed) {
    Data& data = StartData(true);
    // Using the second listed id means the test fails if only the first one is passed to the
    // service. at() throws if the list is shorter than two.
    consent.deviceId = data.consentTestDeviceIds.at(1);
    runtime.RunSeconds(2.0);
    EXPECT_EQ(consent.Journal().front(), "RequestConsentInfoUpdate (debug settings)");
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Info, "Show Form"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Info, "Dismissed Form"));
}

TEST_F(ConsentTest, ErrorsOfEachStepAreLoggedAndNothingElseHappens) {
    struct Case {
        const char* what;
        // Pointer to the member function that scripts the failure, so one loop body can serve all
        // three steps.
        void (SimulatedConsent::*script)(ConsentError);
    };
    for (const Case& c : {Case{"update", &SimulatedConsent::ScriptNextUpdateError},
                          Case{"form", &SimulatedConsent::ScriptNextFormLoadError},
                          Case{"dismissal", &SimulatedConsent::ScriptNextDismissalError}}) {
        SCOPED_TRACE(c.what);
        Runtime fresh;
        SimulatedConsent& service = SimulatedConsentService();
        // Consent has to be required here, or the flow would end after the update and the form and
        // dismissal errors would never be reached.
        service.region = DebugGeography::Eea;
        (service.*c.script)({ConsentErrorCode::Internal, std::string("broken ") + c.what});
        StartData(false);
        fresh.RunSeconds(2.0);
        EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, std::string("broken ") + c.what));
        EXPECT_FALSE(Log::HasCaptured(LogLevel::Info, "Dismissed Form"));
    }
}

// The region is left at its default, where consent is not required, so the flow stops after two
// journal entries and never gets to a form.
TEST_F(ConsentTest, WithoutRequiredConsentNoFormIsLoaded) {
    StartData(false);
    runtime.RunSeconds(1.0);
    EXPECT_FALSE(Log::HasCaptured(LogLevel::Info, "Show Form"));
    EXPECT_EQ(consent.Journal().size(), 2u) << consent.Journal().back();
}

} // namespace
