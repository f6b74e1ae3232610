#pragma once
// Starts the real game scene with instant simulated ads: an interstitial always loads, a rewarded ad only when
// asked for.

#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "platform/Runtime.h"
#include "platform/services/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

inline void StartGameScene(platform::Runtime& runtime, bool rewarded) {
    using namespace platform;
    InstallScenes(runtime, {});
    SimulatedAdNetwork& ads = SimulatedAds();
    ads.SetInstant();
    ads.SetFill(AdFormat::Rewarded, rewarded ? AdFill::Ready : AdFill::None);
    ads.SetFill(AdFormat::Interstitial, AdFill::Ready);
    runtime.scenes().LoadScene(kGameScene);
    ASSERT_TRUE(runtime.RunUntil([] { return GameConstants::isInterstitialAdReady; }, 5.0));
    ASSERT_EQ(GameConstants::isRewardedAdReady, rewarded);
}
