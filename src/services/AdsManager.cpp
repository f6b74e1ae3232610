#include "services/AdsManager.h"

#include "data/GameConstants.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/services/ads/AdMediationSdk.h"
#include "run/GameManager.h"

using namespace platform;

namespace {
// The SDK key is account configuration: the environment may override the built-in development key.
std::string SdkKey() {
    const char* key = std::getenv("FRIMBLO_AD_SDK_KEY");
    return key && *key ? key : "frimblo-development-key";
}
} // namespace

void AdsManager::Awake() { DontDestroyOnLoad(gameObject()); }

bool AdsManager::IsSdkInitialized() const { return AdSdk().IsInitialized(); }

void AdsManager::InitializeAdSdk() {
    GameConstants::AdsCounter = 1;
    if (Application::SystemMemoryMb() < GameConstants::memorySize || GameConstants::isAdSdkInitialized) return;
    Subscribe();
    AdMediationSdk& sdk = AdSdk();
    sdk.SetSdkKey(SdkKey());
    sdk.SetUserId("USER_ID");
    sdk.InitializeSdk();
}

// Handlers hold a handle to this component, so a notification after it is gone does nothing.
void AdsManager::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    AdMediationSdk& sdk = AdSdk();
    const Ref<AdsManager> self(*this);
    sdk.onSdkInitialized.Add([self] {
        if (self) self->OnSdkInitialized();
    });
    sdk.interstitial.onLoaded.Add([](const std::string&, const AdInfo&) { GameConstants::isInterstitialAdReady = true; });
    sdk.interstitial.onHidden.Add([self](const std::string&, const AdInfo&) {
        if (self) AdSdk().LoadInterstitial(self->InterstitialadUnitId);
    });
    sdk.rewarded.onLoaded.Add([](const std::string&, const AdInfo&) { GameConstants::isRewardedAdReady = true; });
    sdk.rewarded.onLoadFailed.Add([](const std::string&, const AdError&) { GameConstants::isRewardedAdReady = false; });
    sdk.rewarded.onRewardReceived.Add([self](const std::string&, const AdReward&, const AdInfo&) {
        if (!self) return;
        GameConstants::magnetAd = false;
        GameConstants::revive = false;
        if (auto reward = std::exchange(self->OnRewardRecieved, nullptr)) reward();
    });
    sdk.rewarded.onHidden.Add([self](const std::string&, const AdInfo&) {
        if (self) self->OnRewardedHidden();
    });
}

void AdsManager::OnSdkInitialized() {
    GameConstants::isAdSdkInitialized = true;
    AdMediationSdk& sdk = AdSdk();
    sdk.LoadInterstitial(InterstitialadUnitId);
    sdk.CreateBanner(bannerAdUnitId, AdViewPosition::BottomCenter);
    sdk.SetBannerBackgroundColor(bannerAdUnitId, {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f});
    sdk.LoadRewardedAd(adUnitId);
    sdk.CreateMRec(MRecAdUnitId, AdViewPosition::Centered);
    sdk.StartMRecAutoRefresh(MRecAdUnitId);
}

// A closed rewarded ad: a pending revive without reward brings the fail panel back, a pending magnet lets the
// run go on without it; then the next ad is loaded.
void AdsManager::OnRewardedHidden() {
    if (GameConstants::revive) {
        GameConstants::revive = false;
        if (GameManager* manager = GameManager::inst.Get()) manager->LevelFail();
    }
    if (GameConstants::magnetAd) GameConstants::IsPlayerMoving = true;
    GameConstants::isRewardedAdReady = false;
    AdSdk().LoadRewardedAd(adUnitId);
}

void AdsManager::ShowRewardedAd(std::function<void()> reward) {
    AdMediationSdk& sdk = AdSdk();
    if (!sdk.IsRewardedAdReady(adUnitId) || !sdk.IsInitialized()) return;
    OnRewardRecieved = std::move(reward);
    GameConstants::canShowAd = false;
    sdk.ShowRewardedAd(adUnitId);
}

void AdsManager::ShowInterstitial() {
    AdMediationSdk& sdk = AdSdk();
    if (!sdk.IsInterstitialReady(InterstitialadUnitId) || !sdk.IsInitialized()) return;
    GameConstants::canShowAd = false;
    sdk.ShowInterstitial(InterstitialadUnitId);
}

void AdsManager::ShowBanner() {
    if (!AdSdk().IsInitialized()) return;
    Log::Info("Showing Bannert");
    AdSdk().ShowBanner(bannerAdUnitId);
}

void AdsManager::HideBanner() { AdSdk().HideBanner(bannerAdUnitId); }

void AdsManager::ShowMrec() {
    if (isMRecShowing || !GameConstants::isAdSdkInitialized) return;
    Log::Info("Showing mRec");
    AdSdk().ShowMRec(MRecAdUnitId);
    isMRecShowing = true;
}

void AdsManager::HideMrec() {
    if (!isMRecShowing) return;
    AdSdk().HideMRec(MRecAdUnitId);
    isMRecShowing = false;
}
