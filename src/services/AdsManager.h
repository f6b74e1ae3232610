#pragma once
// The game's side of the ad mediation SDK: starts it once per process, keeps one rewarded and one
// interstitial ad loaded with an exponential retry, creates the banner and the medium rectangle, reloads the
// app-open ad after each showing, reports ad activity to analytics, and runs a reward action at most once
// when a rewarded ad pays out. Its state is published through the ad flags of GameConstants.

#include "platform/Notification.h"
#include "services/GenericSingletonClass.h"

#include <cstdint>
#include <functional>
#include <string>

class AdsManager : public GenericSingletonClass<AdsManager> {
public:
    static constexpr const char* kObjectName = "AdsManager";

    AdsManager();

    std::function<void()> OnRewardRecieved;
    // Run each time a rewarded ad has loaded, or has failed to load; the rewarded-ad buttons listen here.
    static inline platform::Notification<> OnAdsLoaded;
    static inline platform::Notification<> OnAdsLoadedFailed;
    std::string InterstitialadUnitId;
    std::int32_t retryAttemptInterstitial = 0;
    std::string bannerAdUnitId;
    std::string adUnitId;
    std::int32_t retryAttempt = 0;
    const std::string MRecAdUnitId;
    bool isMRecShowing = false;
    bool isMRecReady = false;
    static inline std::string AppOpenAdUnitId;

    // Seconds before the next load after `failures` load failures in a row: 2, 4, ... 64, then 64.
    static float RetryDelay(std::int32_t failures);

    void InitializeAdSdk();
    void InitAction();
    bool IsSdkInitialized() const;

    void ShowRewardedAd(std::function<void()> reward);
    bool Is_RewardedReady() const;
    void LoadRewardedAd();

    // False when none can be shown; else `afterwards` runs once the interstitial has closed or failed to show.
    bool ShowInterstitial(std::function<void()> afterwards = {});
    bool Is_InterstitialReady() const;
    void LoadInterstitial();

    void ShowBanner();
    void HideBanner();

    void ShowMrec();
    void HideMrec();
    bool Is_MRecReady() const { return isMRecReady; }

    void CanShowAppOpenAd();
    void StartShowingAppOpen();
    static void ShowAdIfReady();

private:
    void OnSdkInitialized();
    void SubscribeInterstitial();
    void CreateBanner();
    void SubscribeBanner();
    void CreateMRec();
    void SubscribeRewarded();
    void SubscribeMRec();
    void SubscribeAppOpen();
    void AllowAppOpenSoon();
    void OnRewardedHidden(const std::string& unit);
    void SettleUnrewardedAd();
    void OnRewardReceived(const std::string& unit, int amount, const std::string& label);
    void FinishInterstitial();

    bool initHandlerAdded_ = false;
    bool formatHandlersAdded_ = false;
    std::function<void()> afterInterstitial_;
};
