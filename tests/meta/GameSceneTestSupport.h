#pragma once
// What the between-run tests share: the real game scene started with instant simulated ads (an interstitial
// always loads, a rewarded ad only when asked for), and reading what the analytics and the log recorded.

#include "content/Scenes.h"
#include "data/GameConstants.h"
#include "services/Data.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// The real game scene with the services loaded and the analytics recorder emptied, ads left as they are.
inline void StartGameSceneWithServices(platform::Runtime& runtime) {
    InstallScenes(runtime, {});
    runtime.scenes().LoadScene(kGameScene);
    runtime.RunFrames(10);
    Data::Find()->servicesLoaded = true;
    platform::AnalyticsControl().recorder().Clear();
}

// Whether the analytics recorder holds exactly this line.
inline bool Recorded(const std::string& line) {
    const std::vector<std::string> lines = platform::AnalyticsControl().recorder().Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The error lines logged since the runtime started.
inline std::vector<std::string> Errors() {
    std::vector<std::string> errors;
    for (const platform::LogLine& line : platform::Log::Captured())
        if (line.level == platform::LogLevel::Error) errors.push_back(line.text);
    return errors;
}
