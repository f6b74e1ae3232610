#pragma once
// The bonus offer panel's controls: play a bonus level after a rewarded ad, play it directly, or skip it. Both
// choices set the level up again in place.

#include "platform/Component.h"

class BonusLevel : public platform::Component {
public:
    // Adds its operations to the by-name registry (buttons, clip events, scenarios).
    static void RegisterOperations();

    void WatchAd();
    void StartBonusLevel();
    void SkipBonusLevel();
};
