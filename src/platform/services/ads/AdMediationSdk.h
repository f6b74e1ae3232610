#pragma once
// The ad mediation SDK as the game sees it: initialisation, five ad formats by ad unit id, and their
// notifications. Every notification is delivered on the main thread during the frame, never inside the call
// that caused it. Main thread only.

#include "platform/Math.h"
#include "platform/Notification.h"

#include <string>
#include <string_view>

namespace platform {

enum class AdFormat { Rewarded, Interstitial, Banner, MRec, AppOpen };
inline constexpr int kAdFormatCount = 5;

// "rewarded", "interstitial", "banner", "mrec", "app_open": the format text of ad information.
std::string_view AdFormatName(AdFormat format);
bool ParseAdFormat(std::string_view name, AdFormat& format);
bool IsFullScreen(AdFormat format);

// Error codes of load and display failures.
namespace AdErrorCode {
inline constexpr int NoFill = 204;
inline constexpr int NetworkError = -1;
inline constexpr int NotInitialized = -2;
inline constexpr int AdNotReady = -3;
inline constexpr int AnotherAdShowing = -4;
inline constexpr int InvalidAdUnit = -5;
inline constexpr int DisplayFailed = -6;
} // namespace AdErrorCode

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat; // AdFormatName of the format
    std::string networkName;
    std::string placement;
    double revenue = 0.0; // dollars, for this impression
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

enum class AdViewPosition { TopCenter, Centered, BottomCenter };

struct FullScreenAdEvents {
    Notification<std::string, AdInfo> onLoaded;
    Notification<std::string, AdError> onLoadFailed;
    Notification<std::string, AdInfo> onDisplayed;
    Notification<std::string, AdError, AdInfo> onDisplayFailed;
    Notification<std::string, AdInfo> onClicked;
    Notification<std::string, AdInfo> onHidden; // the ad was closed
    Notification<std::string, AdInfo> onRevenuePaid;
};

struct RewardedAdEvents : FullScreenAdEvents {
    // Only for an ad watched to the end; before its hidden notification.
    Notification<std::string, AdReward, AdInfo> onRewardReceived;
};

struct AdViewEvents {
    Notification<std::string, AdInfo> onLoaded;
    Notification<std::string, AdError> onLoadFailed;
    Notification<std::string, AdInfo> onClicked;
    Notification<std::string, AdInfo> onRevenuePaid;
};

class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;

    // Start-up: key and user first, then InitializeSdk; onSdkInitialized follows once per InitializeSdk call.
    virtual void SetSdkKey(std::string key) = 0;
    virtual void SetUserId(std::string userId) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    // Full-screen formats (rewarded, interstitial, app-open). An ad is used up by showing it.
    virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) const = 0;
    virtual void ShowAd(AdFormat format, const std::string& adUnitId, const std::string& placement = {},
                        const std::string& customData = {}) = 0;

    // Ad views (banner, medium rectangle): created hidden, loaded at creation and on each refresh.
    virtual void CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) = 0;
    virtual void SetAdViewBackgroundColor(const std::string& adUnitId, const Vec4& rgba) = 0;
    virtual void ShowAdView(const std::string& adUnitId) = 0;
    virtual void HideAdView(const std::string& adUnitId) = 0;
    virtual void StartAdViewAutoRefresh(const std::string& adUnitId) = 0;
    virtual void StopAdViewAutoRefresh(const std::string& adUnitId) = 0;

    // The same operations under each format's own name, as game code reads best.
    void LoadRewardedAd(const std::string& unit) { LoadAd(AdFormat::Rewarded, unit); }
    bool IsRewardedAdReady(const std::string& unit) const { return IsAdReady(AdFormat::Rewarded, unit); }
    void ShowRewardedAd(const std::string& unit, const std::string& placement = {}, const std::string& data = {}) {
        ShowAd(AdFormat::Rewarded, unit, placement, data);
    }
    void LoadInterstitial(const std::string& unit) { LoadAd(AdFormat::Interstitial, unit); }
    bool IsInterstitialReady(const std::string& unit) const { return IsAdReady(AdFormat::Interstitial, unit); }
    void ShowInterstitial(const std::string& unit, const std::string& placement = {}, const std::string& data = {}) {
        ShowAd(AdFormat::Interstitial, unit, placement, data);
    }
    void LoadAppOpenAd(const std::string& unit) { LoadAd(AdFormat::AppOpen, unit); }
    bool IsAppOpenAdReady(const std::string& unit) const { return IsAdReady(AdFormat::AppOpen, unit); }
    void ShowAppOpenAd(const std::string& unit, const std::string& placement = {}, const std::string& data = {}) {
        ShowAd(AdFormat::AppOpen, unit, placement, data);
    }
    void CreateBanner(const std::string& unit, AdViewPosition position) {
        CreateAdView(AdFormat::Banner, unit, position);
    }
    void SetBannerBackgroundColor(const std::string& unit, const Vec4& rgba) { SetAdViewBackgroundColor(unit, rgba); }
    void ShowBanner(const std::string& unit) { ShowAdView(unit); }
    void HideBanner(const std::string& unit) { HideAdView(unit); }
    void CreateMRec(const std::string& unit, AdViewPosition position) { CreateAdView(AdFormat::MRec, unit, position); }
    void ShowMRec(const std::string& unit) { ShowAdView(unit); }
    void HideMRec(const std::string& unit) { HideAdView(unit); }
    void StartMRecAutoRefresh(const std::string& unit) { StartAdViewAutoRefresh(unit); }
    void StopMRecAutoRefresh(const std::string& unit) { StopAdViewAutoRefresh(unit); }

    Notification<> onSdkInitialized;
    RewardedAdEvents rewarded;
    FullScreenAdEvents interstitial;
    FullScreenAdEvents appOpen;
    AdViewEvents banner;
    AdViewEvents mrec;
    // Every impression's revenue, whatever the format, after the format's own revenue notification.
    Notification<AdInfo> onAnyRevenuePaid;
};

// The running runtime's ad SDK; throws std::logic_error when none is installed.
AdMediationSdk& AdSdk();

} // namespace platform
