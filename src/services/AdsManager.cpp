/*
 * Connects the game to the ad mediation SDK for interstitial, rewarded, banner, MRec and app-open
 * ads. InitializeAdSdk starts the SDK, whose initialized notification leads to OnSdkInitialized;
 * that subscribes the handlers once and requests the loads. From then on the SDK's notifications
 * drive the flow: they set readiness flags, retry failed loads with growing delays, report
 * analytics and run the callback stored by the last show call. The flags in GameConstants are
 * shared with the rest of the game, so their order of change matters.
 */
#include "services/AdsManager.h"

#include "data/GameConstants.h"
#include "platform/Application.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/StaticReset.h"
#include "platform/World.h"
#include "platform/services/ads/AdMediationSdk.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "run/GameManager.h"
#include "services/Data.h"
#include "services/GameEvents.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

using namespace platform;

namespace {

// Account configuration: each value has a built-in development default that an environment variable
// overrides. A value of the wrong shape is refused by name only, so it never reaches a log.
struct AccountSetting {
    const char* variable;
    const char* developmentValue;
    // Applied to the environment's value only; the development value is returned unchecked.
    bool (*valid)(std::string_view);
};

// Exactly 16 lowercase hexadecimal characters; an id with A to F in capitals is refused.
bool IsAdUnitId(std::string_view id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               // The cast matters: passing a negative char to the cctype functions is undefined
               // behaviour.
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

// Exactly 86 characters from letters, digits, '-' and '_'.
bool IsSdkKey(std::string_view key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

bool IsPlatformName(std::string_view name) {
    return !name.empty() && name.size() <= 64;
}

std::string Setting(const AccountSetting& setting) {
    const char* value = std::getenv(setting.variable);
    // A variable that is set but empty counts as unset and gives no warning.
    if (!value || !*value) return setting.developmentValue;
    if (setting.valid(value)) return value;
    Log::Warning("{} is not well formed; the development value is used instead", setting.variable);
    return setting.developmentValue;
}

constexpr AccountSetting kSdkKey{
    "FRIMBLO_AD_SDK_KEY", "frimblo-development-key-0123456789-abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWX",
    IsSdkKey};
constexpr AccountSetting kRewardedUnit{"FRIMBLO_AD_UNIT_REWARDED", "e97b2c54a0d3f816", IsAdUnitId};
constexpr AccountSetting kInterstitialUnit{"FRIMBLO_AD_UNIT_INTERSTITIAL", "5c0a9e2f71d843b6", IsAdUnitId};
constexpr AccountSetting kBannerUnit{"FRIMBLO_AD_UNIT_BANNER", "a41f3d07e2b95c18", IsAdUnitId};
constexpr AccountSetting kMRecUnit{"FRIMBLO_AD_UNIT_MREC", "3d8f61b0c7a4e952", IsAdUnitId};
constexpr AccountSetting kAppOpenUnit{"FRIMBLO_AD_UNIT_APP_OPEN", "b6e1d94f0a2c7358", IsAdUnitId};
constexpr AccountSetting kAdPlatform{"FRIMBLO_AD_PLATFORM", "Frimblo Mediation", IsPlatformName};

constexpr const char* kNetwork = "MaxAd";
constexpr const char* kUserId = "USER_ID";
// Seconds between AllowAppOpenSoon and the flag that permits an app-open ad.
constexpr float kAppOpenPause = 5.0f;

const StaticReset resetAds([] {
    AdsManager::OnAdsLoaded.Clear();
    AdsManager::OnAdsLoadedFailed.Clear();
    // Emptying the id makes the next manager's constructor read the setting again.
    AdsManager::AppOpenAdUnitId.clear();
});

void AdEvent(AdEventAction action, AdEventType type, const std::string& unit) {
    GameplayAnalyticsService().NewAdEvent(action, type, kNetwork, unit);
}

// The platform name is looked up again for each event, while the other fields come from the SDK's
// record; the revenue is passed on unconverted and labelled USD.
void RevenueEvent(const AdInfo& info) {
    Analytics().LogEvent("ad_impression", {{"ad_platform", Setting(kAdPlatform)},
                                           {"ad_source", info.networkName},
                                           {"ad_unit_name", info.adUnitIdentifier},
                                           {"ad_format", info.adFormat},
                                           {"value", info.revenue},
                                           {"currency", std::string("USD")}});
}

// Banner and MRec revenue goes through here and is dropped while the services are not loaded; the
// full-screen formats report theirs without this test.
void RevenueEventIfLoaded(const AdInfo& info) {
    if (Data::ServicesLoaded()) RevenueEvent(info);
}

} // namespace

AdsManager::AdsManager()
    : InterstitialadUnitId(Setting(kInterstitialUnit)), bannerAdUnitId(Setting(kBannerUnit)),
      adUnitId(Setting(kRewardedUnit)), MRecAdUnitId(Setting(kMRecUnit)) {
    // This id is static and shared between managers, so only the first one fills it.
    if (AppOpenAdUnitId.empty()) AppOpenAdUnitId = Setting(kAppOpenUnit);
}

// Doubles the wait with each failure in a row: 1 gives 2 seconds, 3 gives 8, and from 6 on it
// stays at 64. The clamp keeps a long offline spell from stretching the delay without end.
float AdsManager::RetryDelay(std::int32_t failures) {
    return std::pow(2.0f, static_cast<float>(std::clamp(failures, 0, 6)));
}

bool AdsManager::IsSdkInitialized() const {
    return AdSdk().IsInitialized();
}

void AdsManager::InitAction() {
    Log::Info("Make sure functions are assigned");
}

void AdsManager::InitializeAdSdk() {
    // Clear rather than replace: handler tokens keep counting up, so a button's old token never matches a new one.
    const Ref<AdsManager> self(*this);
    for (Notification<>* list : {&OnAdsLoaded, &OnAdsLoadedFailed}) {
        list->Clear();
        // InitAction only logs, so each list holds a handler even before a button subscribes.
        list->Add([self] {
            if (self) self->InitAction();
        });
    }
    GameConstants::AdsCounter = 1;
    // Too little memory or an SDK already initialized ends the call here, after the lists and the
    // counter have been reset.
    if (Application::SystemMemoryMb() < GameConstants::memorySize || GameConstants::isAdSdkInitialized) return;

    AdMediationSdk& sdk = AdSdk();
    // One handler for the life of the manager: a second start request must not set every format up twice.
    if (!initHandlerAdded_) {
        initHandlerAdded_ = true;
        // Added before InitializeSdk is called, so the notification cannot arrive without a
        // listener.
        sdk.onSdkInitialized.Add([self] {
            if (self) self->OnSdkInitialized();
        });
    }
    // Key and user id are handed over before the SDK is started.
    sdk.SetSdkKey(Setting(kSdkKey));
    sdk.SetUserId(kUserId);
    sdk.InitializeSdk();
}

// A later start request (after the splash screen has cleared the flag) reloads the ads; the handlers and the
// two ad views stay from the first one, so nothing is reported or paid twice.
void AdsManager::OnSdkInitialized() {
    // ShowMrec and ShowAdIfReady test this flag, and InitializeAdSdk returns early while it is
    // set.
    GameConstants::isAdSdkInitialized = true;
    const bool first = !formatHandlersAdded_;
    formatHandlersAdded_ = true;
    // Subscribed before the load below, so the outcome of the very first request is heard.
    if (first) SubscribeInterstitial();
    LoadInterstitial();
    if (first) CreateBanner();
    if (first) SubscribeRewarded();
    LoadRewardedAd();
    if (first) CreateMRec();
    if (first) SubscribeAppOpen();
    // Requested on every pass; after an app-open ad is closed, its hidden handler asks for the
    // next one.
    AdSdk().LoadAppOpenAd(AppOpenAdUnitId);
}

void AdsManager::CreateBanner() {
    AdMediationSdk& sdk = AdSdk();
    sdk.CreateBanner(bannerAdUnitId, AdViewPosition::BottomCenter);
    sdk.SetBannerBackgroundColor(bannerAdUnitId, {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f});
    SubscribeBanner();
}

void AdsManager::CreateMRec() {
    // The handlers come before the view is created, so its first load result reaches isMRecReady.
    SubscribeMRec();
    AdMediationSdk& sdk = AdSdk();
    sdk.CreateMRec(MRecAdUnitId, AdViewPosition::Centered);
    sdk.StartMRecAutoRefresh(MRecAdUnitId);
}

// Handlers hold a handle to the manager, so a notification after it is gone does nothing.
void AdsManager::SubscribeInterstitial() {
    FullScreenAdEvents& events = AdSdk().interstitial;
    const Ref<AdsManager> self(*this);
    events.onLoaded.Add([self](const std::string&, const AdInfo&) {
        GameConstants::isInterstitialAdReady = true;
        // A successful load ends the run of failures, so the next failure starts again at a 2
        // second delay.
        if (self) self->retryAttemptInterstitial = 0;
    });
    events.onLoadFailed.Add([self](const std::string&, const AdError&) {
        if (!self) return;
        AdsManager* ads = self.Get();
        // Counted before the delay is worked out, so the first retry uses 1 and not 0.
        ++ads->retryAttemptInterstitial;
        ads->Invoke("LoadInterstitial", RetryDelay(ads->retryAttemptInterstitial), [ads] { ads->LoadInterstitial(); });
    });
    events.onDisplayed.Add([](const std::string& unit, const AdInfo&) {
        AdEvent(AdEventAction::Show, AdEventType::Interstitial, unit);
        GameEvents::Send("Max_ads", "Interstitial_Ad_Id", unit);
    });
    events.onClicked.Add([self](const std::string& unit, const AdInfo&) {
        AdEvent(AdEventAction::Clicked, AdEventType::Interstitial, unit);
        // A click may take the player out of the game, so the app-open permission is only given
        // back after the pause.
        if (self) self->AllowAppOpenSoon();
    });
    events.onHidden.Add([self](const std::string&, const AdInfo&) {
        GameEvents::Design("AdWatched: AdWatched: Interstitial");
        if (!self) return;
        // The next ad is requested before the caller's continuation runs, so loading does not
        // depend on what that continuation does.
        self->LoadInterstitial();
        self->FinishInterstitial();
    });
    events.onDisplayFailed.Add([self](const std::string& unit, const AdError&, const AdInfo&) {
        AdEvent(AdEventAction::FailedShow, AdEventType::Interstitial, unit);
        if (!self) return;
        self->LoadInterstitial();
        // A failed display continues the game just like a closed ad; otherwise the caller would
        // wait for a callback that never comes.
        self->FinishInterstitial();
    });
    events.onRevenuePaid.Add([](const std::string&, const AdInfo& info) { RevenueEvent(info); });
}

void AdsManager::SubscribeBanner() {
    AdViewEvents& events = AdSdk().banner;
    events.onRevenuePaid.Add([](const std::string&, const AdInfo& info) { RevenueEventIfLoaded(info); });
    events.onClicked.Add(
        [](const std::string& unit, const AdInfo&) { AdEvent(AdEventAction::Clicked, AdEventType::Banner, unit); });
    // A banner that fails to load is reported as a failed show; no retry is scheduled here.
    events.onLoadFailed.Add(
        [](const std::string& unit, const AdError&) { AdEvent(AdEventAction::FailedShow, AdEventType::Banner, unit); });
}

void AdsManager::SubscribeRewarded() {
    RewardedAdEvents& events = AdSdk().rewarded;
    const Ref<AdsManager> self(*this);
    events.onLoaded.Add([self](const std::string&, const AdInfo&) {
        // Set before the notification goes out, so a listener that reads the flag already sees the
        // ad as ready.
        GameConstants::isRewardedAdReady = true;
        OnAdsLoaded.Invoke("AdsManager.OnAdsLoaded");
        // Kept apart from the interstitial's counter, so failures of one format do not slow down
        // the other.
        if (self) self->retryAttempt = 0;
    });
    events.onLoadFailed.Add([self](const std::string&, const AdError&) {
        OnAdsLoadedFailed.Invoke("AdsManager.OnAdsLoadedFailed");
        GameConstants::isRewardedAdReady = false;
        if (!self) return;
        AdsManager* ads = self.Get();
        ++ads->retryAttempt;
        ads->Invoke("LoadRewardedAd", RetryDelay(ads->retryAttempt), [ads] { ads->LoadRewardedAd(); });
    });
    events.onDisplayed.Add(
        [](const std::string& unit, const AdInfo&) { GameEvents::Send("Max_ads", "Rewarded_Ad_Id", unit); });
    events.onRevenuePaid.Add([](const std::string&, const AdInfo& info) { RevenueEvent(info); });
    events.onHidden.Add([self](const std::string& unit, const AdInfo&) {
        if (self) self->OnRewardedHidden(unit);
    });
    events.onDisplayFailed.Add([self](const std::string& unit, const AdError&, const AdInfo&) {
        AdEvent(AdEventAction::FailedShow, AdEventType::RewardedVideo, unit);
        if (!self) return;
        // Settled before the new load, while the revive and magnet flags still tell what the
        // player was waiting for.
        self->SettleUnrewardedAd(); // no reward will come: the caller must not stay stuck
        self->LoadRewardedAd();
    });
    events.onRewardReceived.Add([self](const std::string& unit, const AdReward& reward, const AdInfo&) {
        if (self) self->OnRewardReceived(unit, reward.amount, reward.label);
    });
}

void AdsManager::SubscribeMRec() {
    AdViewEvents& events = AdSdk().mrec;
    const Ref<AdsManager> self(*this);
    events.onLoaded.Add([self](const std::string&, const AdInfo&) {
        if (self) self->isMRecReady = true;
        Log::Info("MRec ad loaded");
    });
    events.onLoadFailed.Add([self](const std::string& unit, const AdError&) {
        // MRec events are reported under the OfferWall type.
        AdEvent(AdEventAction::FailedShow, AdEventType::OfferWall, unit);
        if (self) self->isMRecReady = false;
    });
    events.onClicked.Add(
        [](const std::string& unit, const AdInfo&) { AdEvent(AdEventAction::Clicked, AdEventType::OfferWall, unit); });
    events.onRevenuePaid.Add([](const std::string&, const AdInfo& info) { RevenueEventIfLoaded(info); });
}

void AdsManager::SubscribeAppOpen() {
    FullScreenAdEvents& events = AdSdk().appOpen;
    // Needs no handle to the manager, since the unit id is static.
    events.onHidden.Add([](const std::string&, const AdInfo&) { AdSdk().LoadAppOpenAd(AppOpenAdUnitId); });
    events.onRevenuePaid.Add([](const std::string&, const AdInfo& info) { RevenueEvent(info); });
}

// A closed rewarded ad that paid nothing: a pending revive brings the fail panel back, a pending magnet lets
// the run go on without it. Then the next ad is loaded.
void AdsManager::OnRewardedHidden(const std::string& unit) {
    GameEvents::Design("MyAdEvent: AdWatched: Rewarded");
    // The show is reported when the ad closes; the displayed handler sends only the game event.
    AdEvent(AdEventAction::Show, AdEventType::RewardedVideo, unit);
    AllowAppOpenSoon();
    // After a paid reward both flags are already cleared, so this does nothing. That holds as long
    // as the reward is notified before the ad is hidden.
    SettleUnrewardedAd();
    LoadRewardedAd();
}

// A rewarded ad ended without its reward: a pending revive brings the fail panel back, a pending magnet lets
// the run go on without it.
void AdsManager::SettleUnrewardedAd() {
    // The revive is looked at first, and only one of the two cases is settled per call.
    if (GameConstants::revive) {
        // Cleared before the fail panel is raised, so a second ending of the same ad does not fail
        // the level again.
        GameConstants::revive = false;
        RunGuarded("AdsManager.LevelFail", [] {
            if (GameManager* manager = GameManager::inst.Get()) manager->LevelFail();
        });
    } else if (GameConstants::magnetAd) {
        GameConstants::IsPlayerMoving = true;
    }
}

void AdsManager::OnRewardReceived(const std::string& unit, int amount, const std::string& label) {
    AdEvent(AdEventAction::RewardReceived, AdEventType::RewardedVideo, unit);
    // Both flags go down before the reward runs, which marks the ad as paid for
    // SettleUnrewardedAd.
    GameConstants::magnetAd = false;
    GameConstants::revive = false;
    // Taken out before it runs, so a repeated notification cannot pay the same reward twice.
    if (std::function<void()> reward = std::exchange(OnRewardRecieved, nullptr))
        RunGuarded("AdsManager.OnRewardRecieved", reward);
    Log::Info("Rewarded user: {} {}", amount, label);
    AllowAppOpenSoon();
}

// Counterpart to the show methods, which clear canShowAd. Overlapping requests do no harm, since
// each one just sets the same flag to true.
void AdsManager::AllowAppOpenSoon() {
    Invoke("CanShowAppOpenAd", kAppOpenPause, [this] { CanShowAppOpenAd(); });
}

void AdsManager::CanShowAppOpenAd() {
    GameConstants::canShowAd = true;
}

void AdsManager::StartShowingAppOpen() {
    AllowAppOpenSoon();
}

// Shows the ad only if it is loaded and the SDK flag is set; otherwise it requests a load and
// shows nothing this time.
void AdsManager::ShowAdIfReady() {
    AdMediationSdk& sdk = AdSdk();
    if (sdk.IsAppOpenAdReady(AppOpenAdUnitId) && GameConstants::isAdSdkInitialized)
        sdk.ShowAppOpenAd(AppOpenAdUnitId);
    else
        sdk.LoadAppOpenAd(AppOpenAdUnitId);
}

void AdsManager::ShowRewardedAd(std::function<void()> reward) {
    AdMediationSdk& sdk = AdSdk();
    // When no ad is ready the call returns silently and the reward is neither stored nor run, so
    // callers should ask Is_RewardedReady before setting a pending revive or magnet.
    if (!sdk.IsRewardedAdReady(adUnitId) || !sdk.IsInitialized()) return;
    // Stored before the ad is shown, so the reward handler finds it however early it is notified.
    // It replaces any callback left from an earlier ad.
    OnRewardRecieved = std::move(reward);
    GameConstants::canShowAd = false;
    sdk.ShowRewardedAd(adUnitId);
}

// Asks the SDK directly instead of trusting the flag in GameConstants.
bool AdsManager::Is_RewardedReady() const {
    const AdMediationSdk& sdk = AdSdk();
    return sdk.IsInitialized() && sdk.IsRewardedAdReady(adUnitId);
}

void AdsManager::LoadRewardedAd() {
    AdSdk().LoadRewardedAd(adUnitId);
}

// True means the ad was requested and the continuation will run when it closes or fails to
// display. False means the continuation was not kept, so the caller has to go on by itself.
bool AdsManager::ShowInterstitial(std::function<void()> afterwards) {
    AdMediationSdk& sdk = AdSdk();
    if (!sdk.IsInterstitialReady(InterstitialadUnitId) || !sdk.IsInitialized()) return false;
    afterInterstitial_ = std::move(afterwards);
    GameConstants::canShowAd = false;
    sdk.ShowInterstitial(InterstitialadUnitId);
    return true;
}

// Because the callback is moved out first, it may itself call ShowInterstitial and store a new one
// without losing it.
void AdsManager::FinishInterstitial() {
    // Taken out before it runs, so a second notification of the same ad runs nothing.
    if (std::function<void()> afterwards = std::exchange(afterInterstitial_, nullptr))
        RunGuarded("AdsManager.ShowInterstitial", afterwards);
}

bool AdsManager::Is_InterstitialReady() const {
    const AdMediationSdk& sdk = AdSdk();
    return sdk.IsInitialized() && sdk.IsInterstitialReady(InterstitialadUnitId);
}

void AdsManager::LoadInterstitial() {
    AdSdk().LoadInterstitial(InterstitialadUnitId);
}

void AdsManager::ShowBanner() {
    // The banner view is created in OnSdkInitialized, so there is nothing to show before the SDK
    // is up.
    if (!AdSdk().IsInitialized()) return;
    Log::Info("Showing Bannert");
    AdSdk().ShowBanner(bannerAdUnitId);
    GameEvents::Send("Max_ads", "Banner_Ad_Id", bannerAdUnitId);
}

void AdsManager::HideBanner() {
    AdSdk().HideBanner(bannerAdUnitId);
}

void AdsManager::ShowMrec() {
    // Repeated calls while the view is up are ignored, so the game event is sent once per showing.
    if (isMRecShowing || !GameConstants::isAdSdkInitialized) return;
    Log::Info("Showing mRec");
    AdSdk().ShowMRec(MRecAdUnitId);
    isMRecShowing = true;
    GameEvents::Send("Max_ads", "Mrec_Ad_Id", MRecAdUnitId);
}

void AdsManager::HideMrec() {
    // Only a view that ShowMrec put up is hidden; clearing the flag afterwards lets it be shown
    // again.
    if (!isMRecShowing) return;
    AdSdk().HideMRec(MRecAdUnitId);
    isMRecShowing = false;
}
