/*
 * Drives the simulated ad network through starting, loading, showing, refreshing and scripted
 * failures, and checks which notifications arrive and in which order. Calls only queue their
 * notifications, and handlers hear them when the runtime runs a frame, so the tests alternate
 * between calls and frames. StartSdk comes before any load that should succeed, and a full-screen
 * ad must be loaded again after it has been shown. The handlers write into one shared list, so the
 * order between formats can be checked too. Scenario settings given as JSON are tested at the end,
 * both applied and refused.
 */
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/services/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Names = std::vector<std::string>;

// Each format has its own unit id, because readiness and ad views are looked up by id.
const std::string kRewardedUnit = "0123456789abcdef";
const std::string kInterstitialUnit = "fedcba9876543210";
const std::string kBannerUnit = "00112233aabbccdd";
const std::string kMRecUnit = "44556677eeff0011";

// A runtime with its ad network, and handlers that note what they hear as "format.kind".
class AdsTest : public ::testing::Test {
protected:
    // Starts the SDK and runs the one frame it needs even with no latency. With instant set to
    // false the show timing stays at its defaults, which the tests that stop in the middle of a
    // video rely on.
    void StartSdk(bool instant = true) {
        if (instant) ads.SetInstant();
        ads.settings().initLatency = 0.0;
        ads.settings().fillRate = 1.0f; // every load fills unless a test says otherwise
        // The key has to be set before InitializeSdk, which without one reports an error and does
        // not start.
        ads.SetSdkKey(std::string(86, 'k'));
        ads.SetUserId("USER_ID");
        ads.InitializeSdk();
        runtime.Frame();
        ASSERT_TRUE(ads.IsInitialized());
    }
    // The handlers outlive this call, so they capture the format name by value. A captured
    // reference could point to a temporary string that is already gone.
    void Listen(FullScreenAdEvents& events, const std::string& format) {
        events.onLoaded.Add([this, format](const std::string&, const AdInfo&) { heard.push_back(format + ".loaded"); });
        events.onLoadFailed.Add([this, format](const std::string&, const AdError& error) {
            heard.push_back(format + ".load_failed");
            lastError = error;
        });
        events.onDisplayed.Add(
            [this, format](const std::string&, const AdInfo&) { heard.push_back(format + ".displayed"); });
        events.onDisplayFailed.Add([this, format](const std::string&, const AdError& error, const AdInfo&) {
            heard.push_back(format + ".display_failed");
            lastError = error;
        });
        events.onHidden.Add([this, format](const std::string&, const AdInfo&) { heard.push_back(format + ".hidden"); });
        events.onRevenuePaid.Add([this, format](const std::string&, const AdInfo& info) {
            heard.push_back(format + ".revenue_paid");
            lastInfo = info;
        });
    }
    // Rewarded ads have one event more than the shared set, so its handler is added on top of the
    // common ones.
    void ListenRewarded() {
        Listen(ads.rewarded, "rewarded");
        ads.rewarded.onRewardReceived.Add([this](const std::string&, const AdReward& reward, const AdInfo&) {
            heard.push_back("rewarded.reward_received");
            lastReward = reward;
        });
    }
    // One frame is enough only when loading has no latency, so a test that starts with
    // StartSdk(false) sets the load latency to 0 first.
    void LoadRewarded() {
        ads.LoadRewardedAd(kRewardedUnit);
        runtime.Frame();
        ASSERT_TRUE(ads.IsRewardedAdReady(kRewardedUnit));
    }

    // Members are initialised in the order they are declared. The runtime has to come first,
    // because the network reference below is looked up from the running one.
    Runtime runtime;
    SimulatedAdNetwork& ads = SimulatedAds();
    // Collects the events of all formats that are listened to, in the order heard. The values
    // below it keep only the most recent error, info and reward.
    Names heard;
    AdError lastError;
    AdInfo lastInfo;
    AdReward lastReward;
};

TEST_F(AdsTest, InitialisationIsAnnouncedAfterItsLatencyAndKeepsTheKeyOutOfTheJournal) {
    int initialised = 0;
    ads.onSdkInitialized.Add([&] { ++initialised; });
    // With a latency of 1 second, the checks at 0.9 and at 1.1 seconds enclose the moment of the
    // announcement.
    ads.settings().initLatency = 1.0;
    // A long run of one letter is easy to search for, so any trace of the key in the journal would
    // be found.
    const std::string key(86, 'x');
    ads.SetSdkKey(key);
    ads.InitializeSdk();
    EXPECT_EQ(initialised, 0); // never inside the call
    runtime.RunSeconds(0.9);
    EXPECT_FALSE(ads.IsInitialized());
    EXPECT_EQ(initialised, 0);
    runtime.RunSeconds(0.2);
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_EQ(initialised, 1);

    // A second start request is answered again, on the next frame.
    ads.InitializeSdk();
    runtime.Frame();
    EXPECT_EQ(initialised, 2);
    EXPECT_EQ(ads.JournalJson().dump().find(key), std::string::npos);
}

TEST_F(AdsTest, NoKeyMeansNoInitialisationAndLoadsBeforeItFail) {
    ads.SetInstant();
    ListenRewarded();
    int initialised = 0;
    ads.onSdkInitialized.Add([&] { ++initialised; });
    // No key was set, so the start is refused and the load after it fails with NotInitialized
    // instead of waiting for a start that will not come.
    ads.InitializeSdk();
    ads.LoadRewardedAd(kRewardedUnit);
    runtime.RunFrames(3);
    EXPECT_EQ(initialised, 0);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "no SDK key"));
    EXPECT_EQ(heard, Names{"rewarded.load_failed"});
    EXPECT_EQ(lastError.code, AdErrorCode::NotInitialized);
}

TEST_F(AdsTest, RewardedAdWatchedToTheEnd) {
    StartSdk();
    ListenRewarded();
    // The reward is configured on the network and must come back unchanged in the handler.
    ads.settings().reward = {"Coins", 5};
    ads.LoadRewardedAd(kRewardedUnit);
    EXPECT_TRUE(heard.empty()); // never inside the call
    runtime.Frame();
    // The second argument is the placement, which must travel with the ad and turn up in its info
    // below.
    ads.ShowRewardedAd(kRewardedUnit, "revive");
    EXPECT_FALSE(ads.IsRewardedAdReady(kRewardedUnit)); // an ad is shown once
    ASSERT_NE(ads.Showing(), nullptr);
    // With instant timing, three frames are enough for the whole life of the ad, from displayed to
    // hidden.
    runtime.RunFrames(3);

    // The reward comes before the ad is hidden, so a handler for hidden can already rely on it.
    const Names expected{"rewarded.loaded", "rewarded.displayed", "rewarded.revenue_paid", "rewarded.reward_received",
                         "rewarded.hidden"};
    EXPECT_EQ(heard, expected);
    // The network keeps its own record of what it sent, and this must match what the handlers
    // heard.
    EXPECT_EQ(ads.Notifications(AdFormat::Rewarded), expected);
    EXPECT_EQ(ads.Showing(), nullptr);
    EXPECT_EQ(lastReward.label, "Coins");
    EXPECT_EQ(lastReward.amount, 5);
    EXPECT_EQ(lastInfo.adUnitIdentifier, kRewardedUnit);
    EXPECT_EQ(lastInfo.adFormat, "rewarded");
    EXPECT_EQ(lastInfo.networkName, ads.settings().networkName);
    EXPECT_EQ(lastInfo.placement, "revive");
    // The revenue setting is indexed by format, and the rewarded amount is entry 0.
    EXPECT_DOUBLE_EQ(lastInfo.revenue, ads.settings().revenue[0]);
}

TEST_F(AdsTest, RewardedAdClosedEarlyPaysNoReward) {
    StartSdk(false);
    // Only loading is made immediate. The video keeps its length, so there is time to close it
    // early.
    ads.settings().loadLatency = 0.0;
    ListenRewarded();
    LoadRewarded();
    ads.ShowRewardedAd(kRewardedUnit);
    runtime.RunSeconds(1.0); // displayed; the video runs 5 seconds
    ASSERT_NE(ads.Showing(), nullptr);
    EXPECT_EQ(ads.Showing()->phase, ShowingAd::Phase::Playing);
    // Closes the ad about 1 second into a 5 second video. The impression is still paid for, but no
    // reward is given.
    ASSERT_TRUE(ads.PressClose());
    runtime.RunFrames(2);
    EXPECT_EQ(heard, (Names{"rewarded.loaded", "rewarded.displayed", "rewarded.revenue_paid", "rewarded.hidden"}));
    EXPECT_EQ(ads.Showing(), nullptr);
    // With no ad left on screen there is nothing to close, and the call reports that by returning
    // false.
    EXPECT_FALSE(ads.PressClose());
}

TEST_F(AdsTest, WaitForCloseKeepsTheAdOpenAfterTheRewardUntilClosed) {
    StartSdk(false);
    ads.settings().loadLatency = 0.0;
    // With this outcome the ad does not close itself after the video, so the phase between reward
    // and closing can be observed.
    ads.SetShowOutcome(AdFormat::Rewarded, AdShowOutcome::WaitForClose);
    ListenRewarded();
    LoadRewarded();
    ads.ShowRewardedAd(kRewardedUnit);
    runtime.RunSeconds(4.0);
    // The whole showing takes the display latency plus 5 seconds of video. After 4 seconds, 1
    // second plus that latency is left, with 0.05 allowed for frame steps.
    EXPECT_NEAR(ads.SecondsLeftOnShowing(), 1.0 + ads.settings().displayLatency, 0.05);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "rewarded.reward_received"), 0);
    // Now 6 seconds have passed, which is beyond the end of the video, so the reward has been
    // given while the ad stays open.
    runtime.RunSeconds(2.0);
    EXPECT_EQ(heard.back(), "rewarded.reward_received");
    ASSERT_NE(ads.Showing(), nullptr);
    EXPECT_EQ(ads.Showing()->phase, ShowingAd::Phase::Finished);
    // Ten more idle seconds show that only the press below closes the ad.
    runtime.RunSeconds(10.0);
    EXPECT_NE(ads.Showing(), nullptr);
    ads.PressClose();
    runtime.Frame();
    EXPECT_EQ(heard.back(), "rewarded.hidden");
}

TEST_F(AdsTest, ScriptedShowOutcomes) {
    struct Case {
        AdShowOutcome outcome;
        Names expected;
    };
    const Case cases[] = {
        {AdShowOutcome::WatchToEnd, {"displayed", "revenue_paid", "reward_received", "hidden"}},
        {AdShowOutcome::CloseEarly, {"displayed", "revenue_paid", "hidden"}},
        {AdShowOutcome::FailToDisplay, {"display_failed"}},
    };
    StartSdk();
    ListenRewarded();
    for (const Case& c : cases) {
        // The show in each round uses up its ad, so each round loads a new one.
        LoadRewarded();
        // Removes the loaded event, so that the list holds only what the show itself caused.
        heard.clear();
        // Scripts the next show only, so the default outcome is left as it was for later ones.
        ads.ScriptNextShow(AdFormat::Rewarded, c.outcome);
        ads.ShowRewardedAd(kRewardedUnit);
        runtime.RunFrames(3);
        Names expected;
        for (const auto& kind : c.expected)
            expected.push_back("rewarded." + kind);
        EXPECT_EQ(heard, expected) << "outcome " << static_cast<int>(c.outcome);
        EXPECT_EQ(ads.Showing(), nullptr);
    }
}

TEST_F(AdsTest, ShowingWhatCannotBeShownFailsToDisplay) {
    StartSdk();
    Listen(ads.interstitial, "interstitial");
    // Nothing was loaded. The failure is still reported through the event on the next frame and
    // not inside the call.
    ads.ShowInterstitial(kInterstitialUnit);
    EXPECT_TRUE(heard.empty());
    runtime.Frame();
    EXPECT_EQ(heard, Names{"interstitial.display_failed"});
    EXPECT_EQ(lastError.code, AdErrorCode::AdNotReady);

    // A second full-screen ad while one is up.
    ads.LoadInterstitial(kInterstitialUnit);
    ads.LoadRewardedAd(kRewardedUnit);
    runtime.Frame();
    // Keeps the rewarded ad on screen, so that the interstitial asked for after it finds the place
    // taken.
    ads.SetShowOutcome(AdFormat::Rewarded, AdShowOutcome::WaitForClose);
    ads.ShowRewardedAd(kRewardedUnit);
    ads.ShowInterstitial(kInterstitialUnit);
    runtime.Frame();
    EXPECT_EQ(heard.back(), "interstitial.display_failed");
    EXPECT_EQ(lastError.code, AdErrorCode::AnotherAdShowing);
    EXPECT_TRUE(ads.IsInterstitialReady(kInterstitialUnit)); // not used up by the failed show

    // The ad now showing, told to fail before it is displayed.
    ads.PressClose();
    // Lets the rewarded ad finish closing. Otherwise the next show would again fail because
    // another ad is up.
    runtime.RunFrames(2);
    heard.clear();
    ads.ShowInterstitial(kInterstitialUnit);
    // No frame has run since the show, so the ad is not yet displayed and can still fail. The
    // interstitial from above is reused, as its refused show did not consume it.
    ASSERT_TRUE(ads.FailShowing());
    runtime.RunFrames(2);
    EXPECT_EQ(heard, Names{"interstitial.display_failed"});
    EXPECT_EQ(lastError.code, AdErrorCode::DisplayFailed);
}

TEST_F(AdsTest, InterstitialLoadFailureCarriesItsErrorAndTheNextLoadCanFill) {
    StartSdk();
    Listen(ads.interstitial, "interstitial");
    // The two scripted results are used in the order they were given: the first load fails with
    // exactly this error, the second one fills.
    ads.ScriptNextLoadFailure(AdFormat::Interstitial, {AdErrorCode::NetworkError, "Connection lost"});
    ads.ScriptNextLoadFill(AdFormat::Interstitial);
    ads.LoadInterstitial(kInterstitialUnit);
    runtime.Frame();
    EXPECT_EQ(heard, Names{"interstitial.load_failed"});
    EXPECT_EQ(lastError.code, AdErrorCode::NetworkError);
    EXPECT_EQ(lastError.message, "Connection lost");
    // A failed load must leave no ad behind for this unit.
    EXPECT_FALSE(ads.IsInterstitialReady(kInterstitialUnit));

    ads.LoadInterstitial(kInterstitialUnit);
    runtime.Frame();
    EXPECT_EQ(heard.back(), "interstitial.loaded");
    EXPECT_TRUE(ads.IsInterstitialReady(kInterstitialUnit));
}

TEST_F(AdsTest, LoadOutcomesFollowFillModesAndTheSeededRate) {
    StartSdk();
    ads.SetFill(AdFormat::Interstitial, AdFill::None);
    ads.SetFill(AdFormat::Rewarded, AdFill::Ready);
    // A rate of 0 would refuse both loads, so the rewarded ad can be ready only because of its
    // fill mode.
    ads.settings().fillRate = 0.0f; // the modes win over the rate
    ads.LoadInterstitial(kInterstitialUnit);
    ads.LoadRewardedAd(kRewardedUnit);
    runtime.Frame();
    EXPECT_FALSE(ads.IsInterstitialReady(kInterstitialUnit));
    EXPECT_TRUE(ads.IsRewardedAdReady(kRewardedUnit));

    // At a fill rate of one half, the same seed gives the same fills and both outcomes occur.
    auto fills = [](std::uint32_t seed) {
        RuntimeOptions options;
        options.seed = seed;
        Runtime other(std::move(options));
        // Looked up again after the new runtime is made, since the fixture's reference belongs to
        // the other runtime.
        SimulatedAdNetwork& network = SimulatedAds();
        network.SetInstant();
        network.SetSdkKey("key");
        network.InitializeSdk();
        other.Frame();
        network.settings().fillRate = 0.5f;
        std::string outcome;
        for (int i = 0; i < 40; ++i) {
            network.LoadAppOpenAd(kRewardedUnit);
            other.Frame();
            // The last notification tells how this load ended. The comparison binds before the
            // conditional, so exactly one letter is added per load.
            outcome += network.Notifications().back() == "app_open.loaded" ? 'F' : '-';
        }
        return outcome;
    };
    const std::string first = fills(7);
    // The second call builds a new runtime with the same seed. Any randomness that did not come
    // from the seed would almost surely differ somewhere in 40 loads.
    EXPECT_EQ(first, fills(7));
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
}

TEST_F(AdsTest, BannerIsCreatedHiddenThenShownAndHidden) {
    StartSdk();
    Names viewHeard;
    ads.banner.onLoaded.Add([&](const std::string&, const AdInfo&) { viewHeard.push_back("loaded"); });
    ads.banner.onRevenuePaid.Add(
        [&](const std::string&, const AdInfo& info) { viewHeard.push_back("revenue_paid " + info.adFormat); });
    // Colour channels run from 0 to 1, so byte values are divided by 255: 235 becomes about 0.92
    // and 4 about 0.016.
    const Vec4 yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    ads.CreateBanner(kBannerUnit, AdViewPosition::BottomCenter);
    ads.SetBannerBackgroundColor(kBannerUnit, yellow);
    runtime.Frame();
    // The pointer is kept and read again below, so it has to show later changes of the view and
    // not a copy of its state.
    const AdViewState* view = ads.AdView(kBannerUnit);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->loaded);
    EXPECT_FALSE(view->visible);
    EXPECT_EQ(view->position, AdViewPosition::BottomCenter);
    EXPECT_EQ(view->backgroundColor, yellow);
    EXPECT_EQ(viewHeard, Names{"loaded"}); // no impression while hidden

    ads.ShowBanner(kBannerUnit);
    // Visibility changes inside the call, while the paid impression waits for the next frame.
    EXPECT_TRUE(view->visible);
    runtime.Frame();
    EXPECT_EQ(viewHeard, (Names{"loaded", "revenue_paid banner"}));
    ads.HideBanner(kBannerUnit);
    EXPECT_FALSE(view->visible);

    // An unknown unit must end in a warning and nothing else.
    ads.ShowBanner("unknown");
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Warning, "no ad view unknown"));
}

TEST_F(AdsTest, MRecRefreshesOnlyWhileAutoRefreshIsOn) {
    StartSdk();
    // At 10 seconds per refresh, 25 seconds hold two refreshes, at about 10 and 20. The count goes
    // from 1 to 3, and a doubled chain would have brought it to 5.
    ads.settings().viewRefreshSeconds = 10.0;
    int loads = 0;
    ads.mrec.onLoaded.Add([&](const std::string&, const AdInfo&) { ++loads; });
    ads.CreateMRec(kMRecUnit, AdViewPosition::Centered);
    runtime.RunSeconds(25.0);
    EXPECT_EQ(loads, 1);

    ads.StartMRecAutoRefresh(kMRecUnit);
    ads.StartMRecAutoRefresh(kMRecUnit); // a second start adds no second refresh chain
    runtime.RunSeconds(25.0);
    EXPECT_EQ(loads, 3);
    ads.StopMRecAutoRefresh(kMRecUnit);
    // Long enough for two more refreshes, so a chain that survived the stop would raise the count.
    runtime.RunSeconds(25.0);
    EXPECT_EQ(loads, 3);
}

TEST_F(AdsTest, EveryRevenueReachesTheImpressionSubscribers) {
    StartSdk();
    Names formats;
    // This event carries the revenue of all formats, so one subscriber hears both ads without
    // listening to either format.
    ads.onAnyRevenuePaid.Add([&](const AdInfo& info) { formats.push_back(info.adFormat); });
    ads.CreateMRec(kMRecUnit, AdViewPosition::Centered);
    ads.LoadInterstitial(kInterstitialUnit);
    // Both ads are loaded but not shown yet, so no revenue is due before the two show calls below.
    runtime.Frame();
    ads.ShowMRec(kMRecUnit);
    ads.ShowInterstitial(kInterstitialUnit);
    runtime.RunFrames(3);
    EXPECT_EQ(formats, (Names{"mrec", "interstitial"}));
}

TEST_F(AdsTest, AThrowingHandlerLeavesTheOthersToRun) {
    StartSdk();
    bool secondRan = false;
    // The throwing handler is added first, so the second can run only if the exception is caught
    // for each handler separately. The error goes to the log instead of being lost.
    ads.interstitial.onLoaded.Add([](const std::string&, const AdInfo&) { throw std::runtime_error("boom"); });
    ads.interstitial.onLoaded.Add([&](const std::string&, const AdInfo&) { secondRan = true; });
    ads.LoadInterstitial(kInterstitialUnit);
    runtime.Frame();
    EXPECT_TRUE(secondRan);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "boom"));
}

TEST_F(AdsTest, ScenarioSettingsApplyWholeOrNotAtAll) {
    StartSdk();
    ads.Configure(Json::parse(R"({"rewarded": "ready", "interstitial": "none", "show": {"rewarded": "close"}})"));
    // With no random fills, the rewarded load succeeds only through its configured mode.
    ads.settings().fillRate = 0.0f;
    ListenRewarded();
    Listen(ads.interstitial, "interstitial");
    ads.LoadRewardedAd(kRewardedUnit);
    ads.LoadInterstitial(kInterstitialUnit);
    runtime.Frame();
    ads.ShowRewardedAd(kRewardedUnit);
    runtime.RunFrames(3);
    EXPECT_EQ(heard, (Names{"rewarded.loaded", "interstitial.load_failed", "rewarded.displayed",
                            "rewarded.revenue_paid", "rewarded.hidden"}));

    // The second text pairs an acceptable fill with a show outcome, which a banner cannot have.
    // The whole object must be refused, not just the bad half. The others have an unknown word, a
    // negative latency, an unknown key and a value that is not an object.
    for (const char* bad : {R"({"rewarded": "maybe"})", R"({"banner": "ready", "show": {"banner": "watch"}})",
                            R"({"latency": -1})", R"({"colour": 1})", R"([1])"}) {
        ads.settings().loadLatency = 0.0;
        EXPECT_THROW(ads.Configure(Json::parse(bad)), std::invalid_argument) << bad;
    }
    // The rejected banner fill above left the banner's fill as it was.
    ads.settings().fillRate = 1.0f;
    ads.CreateBanner(kBannerUnit, AdViewPosition::BottomCenter);
    runtime.Frame();
    EXPECT_TRUE(ads.AdView(kBannerUnit)->loaded);
}

// A queue scripts the format's loads and shows in their order, then loads end as its fill word says.
TEST_F(AdsTest, AnOutcomeQueueScriptsLoadsAndShowsInOrder) {
    StartSdk();
    // The first load takes "fail". The second takes "fill" and its show "closeEarly", so no reward
    // comes. The third takes the other "fill" and its show, with nothing scripted any more, runs
    // to the end. The fourth finds the queue empty and fails under "none".
    ads.Configure(Json::parse(R"({"rewarded": ["fail", "fill", "closeEarly", "fill", "none"]})"));
    // With this rate an unscripted load would fill, so the failure of the fourth load must come
    // from "none".
    ads.settings().fillRate = 1.0f;
    ListenRewarded();
    for (int load = 0; load < 4; ++load) {
        ads.LoadRewardedAd(kRewardedUnit);
        runtime.Frame();
        // Failed loads are not shown, as that would add a display failure to the list and break
        // the expected order.
        if (ads.IsRewardedAdReady(kRewardedUnit)) {
            ads.ShowRewardedAd(kRewardedUnit);
            runtime.RunFrames(3);
        }
    }
    EXPECT_EQ(heard, (Names{"rewarded.load_failed", "rewarded.loaded", "rewarded.displayed", "rewarded.revenue_paid",
                            "rewarded.hidden", "rewarded.loaded", "rewarded.displayed", "rewarded.revenue_paid",
                            "rewarded.reward_received", "rewarded.hidden", "rewarded.load_failed"}));

    // An unknown word spoils the whole queue, and so does a show outcome in a banner's queue.
    for (const char* bad : {R"({"rewarded": ["fill", "later"]})", R"({"banner": ["fill", "closeEarly"]})"})
        EXPECT_THROW(ads.Configure(Json::parse(bad)), std::invalid_argument) << bad;
}

} // namespace
} // namespace platform
