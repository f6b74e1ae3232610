// GameManager: the one gate for ads. Every caller asks here; an ad is shown only when the SDK has started, one is
// ready and, for the paid formats, ads are not removed.

#include "data/GameConstants.h"
#include "run/GameManager.h"
#include "run/GameManagerInternal.h"
#include "services/AdsManager.h"

using namespace platform;

void GameManager::ShowRewardedAds(std::function<void()> reward) {
    ::AdsManager* ads = AdsComponent.Get();
    if (GameConstants::isRewardedAdReady && ads && ads->IsSdkInitialized()) ads->ShowRewardedAd(std::move(reward));
}

void GameManager::ShowInterstitialAd() {
    GameManagerParts::ShowInterstitialAdThen(*this, {});
}

bool GameManagerParts::ShowInterstitialAdThen(GameManager& manager, std::function<void()> afterwards) {
    ::AdsManager* ads = manager.AdsComponent.Get();
    if (GameConstants::AdsRemoved || !GameConstants::isInterstitialAdReady || !ads || !ads->IsSdkInitialized())
        return false;
    return ads->ShowInterstitial(std::move(afterwards));
}

void GameManager::ShowBannerAd() {
    ::AdsManager* ads = AdsComponent.Get();
    if (!AdsManager || !ads || !GameConstants::isAdSdkInitialized) return;
    if (GameConstants::AdsRemoved)
        ads->HideBanner();
    else
        ads->ShowBanner();
}

void GameManager::ShowMRECAd() {
    if (::AdsManager* ads = AdsComponent.Get(); ads && !GameConstants::AdsRemoved && GameConstants::isAdSdkInitialized)
        ads->ShowMrec();
}

void GameManager::HideMRECAd() {
    if (::AdsManager* ads = AdsComponent.Get(); ads && GameConstants::isAdSdkInitialized) ads->HideMrec();
    SetActive(button_CloseMrec, false);
}
