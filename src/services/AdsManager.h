#pragma once
// The game's side of the ad mediation SDK: starts it once, keeps one rewarded and one interstitial ad loaded,
// shows the banner and the medium rectangle, and runs a reward action once when a rewarded ad pays out.

#include "platform/Component.h"

#include <functional>
#include <string>

class AdsManager : public platform::Component {
public:
    std::function<void()> OnRewardRecieved;
    std::string InterstitialadUnitId = "5c0a9e2f71d843b6";
    std::string bannerAdUnitId = "a41f3d07e2b95c18";
    std::string adUnitId = "e97b2c54a0d3f816";
    std::string MRecAdUnitId = "3d8f61b0c7a4e952";
    bool isMRecShowing = false;

    void InitializeAdSdk();
    bool IsSdkInitialized() const;
    void ShowRewardedAd(std::function<void()> reward);
    void ShowInterstitial();
    void ShowBanner();
    void HideBanner();
    void ShowMrec();
    void HideMrec();

    void Awake() override;

private:
    void OnSdkInitialized();
    void OnRewardedHidden();
    void Subscribe();
    bool subscribed_ = false;
};
