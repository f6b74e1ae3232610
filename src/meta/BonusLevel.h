#pragma once
// The bonus offer panel's controls: play a bonus level after a rewarded ad, play it directly, or skip it. Both
// choices set the level up again in place.

#include "platform/Component.h"

class BonusLevel : public platform::Component {
public:
    void WatchAd();
    void StartBonusLevel();
    void SkipBonusLevel();
};
