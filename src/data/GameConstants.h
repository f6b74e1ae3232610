#pragma once
// The process-wide state every part of the game shares: run flags, ad flags, boosts, switches. The statics
// keep their values across scene loads; a new Runtime resets them as a new process would.

#include "data/Levels.h"
#include "platform/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

// The values of a process start, each typed once: a new process assigns a fresh record.
struct GameProcessState {
    bool IsPlayerMoving = false;
    bool LevelStarted = false;
    std::int32_t centerOffset = 3;
    std::int32_t AdsCounter = 1;
    std::int32_t LevelPerAd = 1;
    bool bonusLevel = false;
    bool revive = false;
    bool canShowAd = false;
    bool isAdSdkInitialized = false;
    bool isRewardedAdReady = false;
    bool isInterstitialAdReady = false;
    bool AdsRemoved = false;
    std::int32_t memorySize = 1024;
    platform::ObjectRef AdsManager;
    bool magnetAd = false;
    bool magnetRecieved = false;
    bool shieldRecieved = false;
    float shieldTime = 10.0f;
    std::int32_t scoreToAdd = 0;
    bool Haptic = false;
    bool Sound = false;
    bool Music = false;
};

class GameConstants {
public:
    std::vector<Levels> level;

    // The one object, made with an empty level list when none is set yet.
    static GameConstants& Instance();
    static void SetInstance(std::unique_ptr<GameConstants> constants);

    // The values set when the splash screen ends.
    static void InitializeConstants();
    // The values of a process start, and no instance.
    static void ResetForNewProcess();

private:
    static inline GameProcessState state;

public:
    static inline bool& IsPlayerMoving = state.IsPlayerMoving;
    static inline bool& LevelStarted = state.LevelStarted;
    static inline std::int32_t& centerOffset = state.centerOffset;
    static inline std::int32_t& AdsCounter = state.AdsCounter;
    static inline std::int32_t& LevelPerAd = state.LevelPerAd;
    static inline bool& bonusLevel = state.bonusLevel;
    static inline bool& revive = state.revive;
    static inline bool& canShowAd = state.canShowAd;
    static inline bool& isAdSdkInitialized = state.isAdSdkInitialized;
    static inline bool& isRewardedAdReady = state.isRewardedAdReady;
    static inline bool& isInterstitialAdReady = state.isInterstitialAdReady;
    static inline bool& AdsRemoved = state.AdsRemoved;
    static inline std::int32_t& memorySize = state.memorySize;
    static inline platform::ObjectRef& AdsManager = state.AdsManager;
    static inline bool& magnetAd = state.magnetAd;
    static inline bool& magnetRecieved = state.magnetRecieved;
    static inline bool& shieldRecieved = state.shieldRecieved;
    static inline float& shieldTime = state.shieldTime;
    static inline std::int32_t& scoreToAdd = state.scoreToAdd;
    static inline bool& Haptic = state.Haptic;
    static inline bool& Sound = state.Sound;
    static inline bool& Music = state.Music;

private:
    static inline std::unique_ptr<GameConstants> instance;
};
