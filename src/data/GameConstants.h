#pragma once
// The process-wide state every part of the game shares: run flags, ad flags, boosts, switches. The statics
// keep their values across scene loads; a new Runtime resets them as a new process would.

#include "data/Levels.h"
#include "platform/Ref.h"

#include <cstdint>
#include <memory>
#include <vector>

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

    static inline bool IsPlayerMoving = false;
    static inline bool LevelStarted = false;
    static inline std::int32_t centerOffset = 3;
    static inline std::int32_t AdsCounter = 1;
    static inline std::int32_t LevelPerAd = 1;
    static inline bool bonusLevel = false;
    static inline bool revive = false;
    static inline bool canShowAd = false;
    static inline bool isAdSdkInitialized = false;
    static inline bool isRewardedAdReady = false;
    static inline bool isInterstitialAdReady = false;
    static inline bool AdsRemoved = false;
    static inline std::int32_t memorySize = 1024;
    static inline platform::ObjectRef AdsManager;
    static inline bool magnetAd = false;
    static inline bool magnetRecieved = false;
    static inline bool shieldRecieved = false;
    static inline float shieldTime = 10.0f;
    static inline std::int32_t scoreToAdd = 0;
    static inline bool Haptic = false;
    static inline bool Sound = false;
    static inline bool Music = false;

private:
    static inline std::unique_ptr<GameConstants> instance;
};
