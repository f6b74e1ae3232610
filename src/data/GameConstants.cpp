/*
 * Manages the process-wide state record and the single instance, which is created on first use,
 * and reloads some values from stored keys when the splash screen ends.
 */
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
    // Assigns into the existing record instead of replacing it, so the public references in the
    // class stay bound to live values.
    state = GameProcessState{};
}

void GameConstants::InitializeConstants() {
    // The pacing and the boosts start over from their process-start values.
    const GameProcessState start;
    AdsCounter = start.AdsCounter;
    LevelPerAd = Keys::LevelPerAd.Get();
    shieldTime = start.shieldTime;
    scoreToAdd = start.scoreToAdd;
    bonusLevel = revive = magnetAd = magnetRecieved = shieldRecieved = false;
    canShowAd = true;
    isAdSdkInitialized = isRewardedAdReady = isInterstitialAdReady = false;
    memorySize = Keys::AdMemoryLimit.Get();
    AdsRemoved = Keys::RemoveAds.Get() != 0;
}
