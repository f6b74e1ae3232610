/*
 * Drives the ad manager against a simulated network whose loads and shows are scripted, then
 * checks the flags, the journal of SDK calls and the recorded analytics events. Most cases use a
 * manager alone on its object: start the SDK, script the next outcome, show an ad, run a few
 * frames and read the result. Scripted outcomes are consumed by the next load or show of their
 * format, so they must be queued before the action that triggers it. The last two suites are
 * tables of cases, one for ad boards in a level and one for rewarded ads inside the full game
 * scene.
 */
#include "services/AdsManager.h"
#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/ui/Button.h"
#include "run/GameManager.h"
#include "services/AdsButton.h"
#include "services/Data.h"
#include "services/InGameAds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// An ad manager on its own object over an instant simulated network that fills every load.
struct AdsManagerTest : ::testing::Test {
    // Members are initialised in this order, so the Runtime already exists when SimulatedAds() is
    // called for the next one.
    Runtime runtime;
    SimulatedAdNetwork& sdk = SimulatedAds();
    AdsManager* ads = nullptr;

    // The network and the memory size are set before the manager is created, so nothing it reads
    // at creation can be a leftover. 4096 is above the limit under which the manager refuses to
    // start; a test that wants the refusal overrides it again before StartSdk.
    void SetUp() override {
        sdk.SetInstant();
        sdk.settings().fillRate = 1.0f;
        Application::SetSystemMemoryOverride(4096);
        ads = &GameObject::Create("AdsManager").AddComponent<AdsManager>();
    }
    // Four frames are enough for the instant network to finish initialising and to answer the
    // first load of every format, so callers can show ads right after this returns.
    void StartSdk() {
        ads->InitializeAdSdk();
        runtime.RunFrames(4);
    }
    // Times of the SDK calls named `what` ("LoadAd rewarded", "ShowAdView", ...).
    std::vector<double> CallTimes(const std::string& what) const {
        // The journal also holds entries that are not calls, so isCall has to be checked along
        // with the name. Times stay in journal order, which lets tests subtract neighbours to get
        // waits.
        std::vector<double> times;
        for (const AdJournalEntry& entry : sdk.Journal())
            if (entry.isCall && entry.what == what) times.push_back(entry.time);
        return times;
    }
    // The "ad_format" of every revenue event the analytics service heard.
    std::vector<std::string> RevenueFormats() const {
        // std::get throws if the value is not a string, so an event with a wrongly typed format
        // fails the test rather than being skipped.
        std::vector<std::string> formats;
        for (const AnalyticsEvent& event : AnalyticsControl().recorder().Events())
            if (event.service == "analytics" && event.name == "ad_impression")
                formats.push_back(std::get<std::string>(*event.Find("ad_format")));
        return formats;
    }
    // Ad and design events are kept in one list in the order they were recorded, so a test can
    // check how the two kinds interleave.
    std::vector<std::string> GameplayAdEvents() const {
        std::vector<std::string> lines;
        for (const AnalyticsEvent& event : AnalyticsControl().recorder().Events())
            if (event.service == "gameplay" && (event.kind == AnalyticsKind::Ad || event.kind == AnalyticsKind::Design))
                lines.push_back(Describe(event));
        return lines;
    }
};

TEST_F(AdsManagerTest, StartUpSetsEveryFormatUpAndKeepsTheAccountValuesOutOfTheLog) {
    StartSdk();
    EXPECT_TRUE(GameConstants::isAdSdkInitialized);
    EXPECT_TRUE(GameConstants::isRewardedAdReady);
    EXPECT_TRUE(GameConstants::isInterstitialAdReady);
    EXPECT_TRUE(ads->Is_RewardedReady());
    EXPECT_TRUE(ads->Is_InterstitialReady());
    EXPECT_TRUE(ads->Is_MRecReady());
    EXPECT_TRUE(sdk.IsAdReady(AdFormat::AppOpen, AdsManager::AppOpenAdUnitId));
    const AdViewState* banner = sdk.AdView(ads->bannerAdUnitId);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->visible);
    EXPECT_EQ(banner->position, AdViewPosition::BottomCenter);
    EXPECT_FLOAT_EQ(banner->backgroundColor.y, 235.0f / 255.0f);
    const AdViewState* mrec = sdk.AdView(ads->MRecAdUnitId);
    ASSERT_NE(mrec, nullptr);
    EXPECT_TRUE(mrec->autoRefresh);
    EXPECT_FALSE(mrec->visible);
    // Every captured line is searched for each of the three unit ids, so a log message added
    // anywhere in the start-up path that prints one of them fails here.
    for (const LogLine& line : Log::Captured())
        for (const std::string& unit : {ads->adUnitId, ads->bannerAdUnitId, ads->MRecAdUnitId})
            EXPECT_EQ(line.text.find(unit), std::string::npos) << line.text;
}

TEST_F(AdsManagerTest, ADeviceBelowTheMemoryLimitStartsNoSdkAndKeepsRewardedButtonsOff) {
    // One below 1024 is enough to block the start. The button is made before the attempt and then
    // switched off and on, so both its first state and its state after reactivation must leave it
    // unclickable.
    Application::SetSystemMemoryOverride(1023);
    GameObject& object = GameObject::Create("ReviveButton");
    Button& button = object.AddComponent<Button>();
    AdsButton& adsButton = object.AddComponent<AdsButton>();
    adsButton.ClickableButton = button;
    StartSdk();
    object.SetActive(false);
    object.SetActive(true);
    runtime.RunSeconds(3.0);
    EXPECT_TRUE(CallTimes("InitializeSdk").empty());
    EXPECT_FALSE(GameConstants::isAdSdkInitialized);
    EXPECT_FALSE(button.interactable);
    EXPECT_EQ(GameConstants::AdsCounter, 1);
}

// Seven scripted failures give waits of 2, 4, 8, 16, 32, 64 and 64 seconds, 190 in all, so the 200
// seconds below reach the eighth load, which fills. Showing that ad triggers the ninth load, which
// uses up the last scripted failure; the tenth falls back on the fill rate of 1 and succeeds.
TEST_F(AdsManagerTest, FailedLoadsRetryAfterDoublingWaitsCappedAtSixtyFourSecondsAndASuccessStartsOver) {
    for (int i = 0; i < 7; ++i)
        sdk.ScriptNextLoadFailure(AdFormat::Rewarded);
    sdk.ScriptNextLoadFill(AdFormat::Rewarded); // the eighth load fills
    sdk.ScriptNextLoadFailure(AdFormat::Rewarded);
    StartSdk();
    runtime.RunSeconds(200.0);
    EXPECT_TRUE(GameConstants::isRewardedAdReady);
    // The ad is used up by showing it; the reload after closing fails and must wait 2 seconds again.
    ads->ShowRewardedAd([] {});
    runtime.RunSeconds(5.0);

    const std::vector<double> loads = CallTimes("LoadAd rewarded");
    ASSERT_EQ(loads.size(), 10u);
    const std::vector<double> waits{2, 4, 8, 16, 32, 64, 64};
    for (std::size_t i = 0; i < waits.size(); ++i)
        EXPECT_NEAR(loads[i + 1] - loads[i], waits[i], 0.05) << i;
    // Index 8 is the reload after closing and index 9 its retry. A wait of 2 rather than 64 proves
    // that the successful eighth load reset the attempt count.
    EXPECT_NEAR(loads[9] - loads[8], 2.0, 0.05);
    EXPECT_EQ(ads->retryAttempt, 0); // the tenth load filled
}

// If the second start subscribed the callbacks again, each SDK event would be handled twice: the
// reward would be paid two times and a single failed load would count as two attempts, which would
// also lengthen the next wait.
TEST_F(AdsManagerTest, AStartRequestedTwicePaysTheRewardOnceAndCountsEachFailureOnce) {
    ads->InitializeAdSdk();
    ads->InitializeAdSdk();
    runtime.RunFrames(4);
    int rewards = 0;
    ads->ShowRewardedAd([&] { ++rewards; });
    runtime.RunFrames(6);
    EXPECT_EQ(rewards, 1);

    // The interstitial being shown is already loaded, so the scripted failure hits the reload that
    // follows its closing.
    sdk.ScriptNextLoadFailure(AdFormat::Interstitial);
    ads->ShowInterstitial();
    runtime.RunFrames(6);
    EXPECT_EQ(ads->retryAttemptInterstitial, 1);
}

// The reward action must be dropped when nothing can be shown, or a later ad could pay out for
// this old request. canShowAd must stay true too, because a rewarded ad that does show clears it
// at once and here no ad would come along to restore it.
TEST_F(AdsManagerTest, ShowRequestsWithNothingReadyAreIgnoredAndDropTheRewardAction) {
    sdk.SetFill(AdFormat::Rewarded, AdFill::None);
    StartSdk();
    bool rewarded = false;
    GameConstants::canShowAd = true;
    ads->ShowRewardedAd([&] { rewarded = true; });
    runtime.RunFrames(6);
    EXPECT_FALSE(rewarded);
    EXPECT_FALSE(ads->OnRewardRecieved);
    EXPECT_TRUE(GameConstants::canShowAd);
    EXPECT_FALSE(ads->Is_RewardedReady());
}

// The manager tracks whether the view is showing, so a hide before the first show, a second show
// and a second hide must not reach the SDK. The journal proves it by counting calls: one show and
// one hide.
TEST_F(AdsManagerTest, TheMRecShowsOnceAndHidesOnlyWhenShowing) {
    StartSdk();
    ads->HideMrec();
    EXPECT_TRUE(CallTimes("HideAdView").empty());
    ads->ShowMrec();
    ads->ShowMrec();
    EXPECT_EQ(CallTimes("ShowAdView").size(), 1u);
    EXPECT_TRUE(sdk.AdView(ads->MRecAdUnitId)->visible);
    ads->HideMrec();
    ads->HideMrec();
    EXPECT_EQ(CallTimes("HideAdView").size(), 1u);
    EXPECT_FALSE(ads->isMRecShowing);
}

// Banner and MRec revenue raised before the services are loaded is discarded, not queued, while
// interstitial revenue is reported regardless. That is why both views are hidden and shown again
// after the flag is set: only a new impression adds their entries, and the final list holds each
// format once.
TEST_F(AdsManagerTest, BannerAndMRecRevenueIsReportedOnlyOnceTheServicesAreLoaded) {
    StartSdk();
    ads->ShowBanner();
    ads->ShowMrec();
    ads->ShowInterstitial();
    runtime.RunFrames(6);
    EXPECT_EQ(RevenueFormats(), (std::vector<std::string>{"interstitial"}));

    Data::servicesLoaded = true;
    ads->HideBanner();
    ads->HideMrec();
    ads->ShowBanner();
    ads->ShowMrec();
    ads->ShowRewardedAd([] {});
    runtime.RunFrames(6);
    AdsManager::ShowAdIfReady();
    runtime.RunFrames(6);
    EXPECT_EQ(RevenueFormats(), (std::vector<std::string>{"interstitial", "banner", "mrec", "rewarded", "app_open"}));
}

TEST_F(AdsManagerTest, AClosedInterstitialKeepsAppOpenAdsOffUntilARewardedAdOrTheDelayedStartAllowsThem) {
    StartSdk();
    GameConstants::canShowAd = true;
    ads->ShowInterstitial();
    runtime.RunSeconds(10.0);
    EXPECT_FALSE(GameConstants::canShowAd);

    ads->StartShowingAppOpen();
    // The delayed start takes about five seconds: still off after 4.8, on by 5.2.
    runtime.RunSeconds(4.8);
    EXPECT_FALSE(GameConstants::canShowAd);
    runtime.RunSeconds(0.4);
    EXPECT_TRUE(GameConstants::canShowAd);

    // Closing early pays no reward, yet app-open ads must still come back, so the flag's return
    // cannot depend on the reward callback.
    sdk.ScriptNextShow(AdFormat::Rewarded, AdShowOutcome::CloseEarly);
    ads->ShowRewardedAd([] {});
    EXPECT_FALSE(GameConstants::canShowAd);
    runtime.RunSeconds(5.3);
    EXPECT_TRUE(GameConstants::canShowAd);
    // The two formats log in opposite order: an interstitial sends the ad event first, a rewarded
    // ad the design event first. The rewarded ad here was closed early, so its "AdWatched" line
    // does not mean that the reward was earned.
    const std::vector<std::string> expected{
        "gameplay ad show ad_type=interstitial network=MaxAd placement=" + ads->InterstitialadUnitId,
        "gameplay design AdWatched: AdWatched: Interstitial",
        "gameplay design MyAdEvent: AdWatched: Rewarded",
        "gameplay ad show ad_type=rewarded_video network=MaxAd placement=" + ads->adUnitId,
    };
    EXPECT_EQ(GameplayAdEvents(), expected);
}

TEST_F(AdsManagerTest, RewardedButtonsFollowLoadsAndFailuresUntilTheyAreGone) {
    GameObject& object = GameObject::Create("ReviveButton");
    Button& button = object.AddComponent<Button>();
    Button& icon = GameObject::Create("AdIcon", &object.transform()).AddComponent<Button>();
    // The icon is a child with its own Button, and it must follow the ad state together with the
    // button on the parent.
    AdsButton::AddTo(object);
    EXPECT_FALSE(button.interactable);
    EXPECT_FALSE(icon.interactable);
    ads->InitializeAdSdk(); // drops the handlers of buttons made before the start
    // The baseline is read after the start has dropped the older handlers. Comparing both events
    // with it at the end shows that a destroyed button takes its handlers along; one left behind
    // would be called for an object that is gone.
    const std::size_t handlers = AdsManager::OnAdsLoaded.Count();
    // The button is inactive while the ads load, so it must pick up the ready state when it is
    // activated again.
    object.SetActive(false);
    runtime.RunFrames(4);
    object.SetActive(true);
    EXPECT_TRUE(button.interactable);
    EXPECT_TRUE(icon.interactable);

    GameObject& later = GameObject::Create("LaterButton");
    Button& laterButton = later.AddComponent<Button>();
    AdsButton::AddTo(later);
    EXPECT_TRUE(laterButton.interactable);
    // The reload after this ad fails, which turns the button off. The retry comes 2 seconds later
    // and fills, so 2.5 seconds are enough to see it on again.
    sdk.ScriptNextLoadFailure(AdFormat::Rewarded);
    ads->ShowRewardedAd([] {});
    runtime.RunFrames(6);
    EXPECT_FALSE(laterButton.interactable);
    EXPECT_FALSE(GameConstants::isRewardedAdReady);
    runtime.RunSeconds(2.5);
    EXPECT_TRUE(laterButton.interactable);

    Destroy(later);
    runtime.RunFrames(1);
    EXPECT_EQ(AdsManager::OnAdsLoaded.Count(), handlers);
    EXPECT_EQ(AdsManager::OnAdsLoadedFailed.Count(), handlers);
}

// One row of the board table: the stored switch, the board's own setting and whether it should
// remain visible.
struct BoardCase {
    std::optional<int> storedInGameAd; // unset: never fetched
    bool isFixed;
    bool shown;
};

class InGameAdsTest : public ::testing::TestWithParam<BoardCase> {
protected:
    Runtime runtime;
};

TEST_P(InGameAdsTest, ABoardHidesItselfUnlessInLevelAdsAreOnOrItIsFixed) {
    const BoardCase& c = GetParam();
    if (c.storedInGameAd) Keys::InGameAd.Set(*c.storedInGameAd);
    GameObject& level = GameObject::Create("Level");
    // The parent stays inactive while the board is put together, so isFixed is already set when
    // activation lets the board decide. The check reads ActiveSelf, the board's own state, and not
    // that of its parent.
    level.SetActive(false);
    GameObject& board = GameObject::Create("AdBoard", &level.transform());
    board.AddComponent<InGameAds>().isFixed = c.isFixed;
    level.SetActive(true);
    EXPECT_EQ(board.ActiveSelf(), c.shown);
}

// Every stored value other than zero counts as on, which is why -5 shows the board, and a key that
// was never stored acts like 0. A fixed board stays visible even with 0.
INSTANTIATE_TEST_SUITE_P(Boards, InGameAdsTest,
                         ::testing::Values(BoardCase{std::nullopt, false, false}, BoardCase{0, false, false},
                                           BoardCase{0, true, true}, BoardCase{1, false, true},
                                           BoardCase{-5, false, true}));

// How a rewarded ad ends, with which caller flag set, and what the run sees afterwards.
struct RewardedCase {
    // Becomes part of the generated test name, so it must be unique in the table and use only
    // characters GoogleTest accepts there.
    const char* name;
    bool revive;
    bool magnet;
    AdShowOutcome outcome;
    bool failPanelShown;
    bool playerMoving;
    int rewards;
};

class RewardedContractTest : public ::testing::TestWithParam<RewardedCase> {
protected:
    Runtime runtime;
};

// The flags tell the manager who asked for the ad. Closing without a reward brings the fail panel
// back for a revive and sets the player moving again for a magnet. A watched ad does neither and
// leaves the next step to the reward action, which here only counts.
TEST_P(RewardedContractTest, ClosingOrPayingOutSettlesTheCallersFlag) {
    const RewardedCase& c = GetParam();
    SimulatedAdNetwork& sdk = SimulatedAds();
    sdk.SetInstant();
    sdk.settings().fillRate = 1.0f;
    Application::SetSystemMemoryOverride(4096);
    InstallScenes(runtime, {});
    runtime.scenes().LoadScene(kGameScene);
    runtime.RunFrames(10);
    ASSERT_TRUE(GameManager::inst);
    GameManager& manager = *GameManager::inst;
    ASSERT_TRUE(manager.AdsComponent);
    manager.AdsComponent->InitializeAdSdk();
    runtime.RunFrames(4);
    ASSERT_TRUE(GameConstants::isRewardedAdReady);

    // The panel and the movement flag are put in a known state first, so whatever is read after
    // the ad was caused by the ad.
    manager.ui_levelFail->SetActive(false);
    GameConstants::revive = c.revive;
    GameConstants::magnetAd = c.magnet;
    GameConstants::IsPlayerMoving = false;
    sdk.ScriptNextShow(AdFormat::Rewarded, c.outcome);
    int rewards = 0;
    manager.ShowRewardedAds([&] { ++rewards; });
    runtime.RunFrames(8);

    EXPECT_EQ(manager.ui_levelFail->ActiveSelf(), c.failPanelShown);
    EXPECT_EQ(GameConstants::IsPlayerMoving, c.playerMoving);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_FALSE(GameConstants::revive);
    // The revive flag is cleared in every case, but the magnet flag only by a payout: closed early
    // it gives true && 0 == 0, so it stays set; watched, the reward count is 1 and it must be
    // false.
    EXPECT_EQ(GameConstants::magnetAd, c.magnet && c.rewards == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedContractTest,
    ::testing::Values(RewardedCase{"ReviveClosedEarly", true, false, AdShowOutcome::CloseEarly, true, false, 0},
                      RewardedCase{"MagnetClosedEarly", false, true, AdShowOutcome::CloseEarly, false, true, 0},
                      RewardedCase{"ReviveWatched", true, false, AdShowOutcome::WatchToEnd, false, false, 1},
                      RewardedCase{"MagnetWatched", false, true, AdShowOutcome::WatchToEnd, false, false, 1},
                      RewardedCase{"ReviveFailedToDisplay", true, false, AdShowOutcome::FailToDisplay, true, false, 0},
                      RewardedCase{"MagnetFailedToDisplay", false, true, AdShowOutcome::FailToDisplay, false, true, 0},
                      RewardedCase{"WatchedAfterWaitingToClose", false, false, AdShowOutcome::WaitForClose, false,
                                   false, 1}),
    [](const ::testing::TestParamInfo<RewardedCase>& param) { return std::string(param.param.name); });

} // namespace
