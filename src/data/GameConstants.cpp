#include "data/GameConstants.h"

#include "data/StoredKeys.h"
#include "platform/StaticReset.h"

namespace {

const platform::StaticReset resetGameConstants([] { GameConstants::ResetForNewProcess(); });

} // namespace

GameConstants& GameConstants::Instance() {
    if (!instance) instance = std::make_unique<GameConstants>();
    return *instance;
}

void GameConstants::SetInstance(std::unique_ptr<GameConstants> constants) {
    instance = std::move(constants);
}

void GameConstants::ResetForNewProcess() {
    instance.reset();
    IsPlayerMoving = false;
    LevelStarted = false;
    centerOffset = 3;
    AdsCounter = 1;
    LevelPerAd = 1;
    bonusLevel = false;
    revive = false;
    canShowAd = false;
    isAdSdkInitialized = false;
    isRewardedAdReady = false;
    isInterstitialAdReady = false;
    AdsRemoved = false;
    memorySize = 1024;
    AdsManager.Reset();
    magnetAd = false;
    magnetRecieved = false;
    shieldRecieved = false;
    shieldTime = 10.0f;
    scoreToAdd = 0;
    Haptic = false;
    Sound = false;
    Music = false;
}

void GameConstants::InitializeConstants() {
    AdsCounter = 1;
    LevelPerAd = Keys::LevelPerAd.Get();
    shieldTime = 10.0f;
    scoreToAdd = 0;
    bonusLevel = revive = magnetAd = magnetRecieved = shieldRecieved = false;
    canShowAd = true;
    isAdSdkInitialized = isRewardedAdReady = isInterstitialAdReady = false;
    memorySize = Keys::AdMemoryLimit.Get();
    AdsRemoved = Keys::RemoveAds.Get() != 0;
}
