/*
 * Translates ad formats to and from their text names and hands out the ad SDK of the current
 * runtime, which is the simulated network behind the abstract interface.
 */
#include "platform/services/ads/AdMediationSdk.h"

#include "platform/Runtime.h"
#include "platform/services/ads/SimulatedAdNetwork.h"

#include <array>
#include <stdexcept>

namespace platform {

namespace {
// Looked up by enum value, so the order must follow the declaration of AdFormat.
constexpr std::array<std::string_view, kAdFormatCount> kFormatNames{"rewarded", "interstitial", "banner", "mrec",
                                                                    "app_open"};
}

std::string_view AdFormatName(AdFormat format) {
    return kFormatNames.at(static_cast<std::size_t>(format));
}

bool ParseAdFormat(std::string_view name, AdFormat& format) {
    for (std::size_t i = 0; i < kFormatNames.size(); ++i) {
        if (kFormatNames[i] == name) {
            format = static_cast<AdFormat>(i);
            return true;
        }
    }
    // On an unknown name the caller's format keeps its old value.
    return false;
}

bool IsFullScreen(AdFormat format) {
    return format != AdFormat::Banner && format != AdFormat::MRec;
}

AdMediationSdk& AdSdk() {
    return SimulatedAds();
}

SimulatedAdNetwork& SimulatedAds() {
    auto* network = Runtime::Current().FindSystem<SimulatedAdNetwork>();
    if (!network) throw std::logic_error("no ad SDK is installed in this runtime");
    return *network;
}

} // namespace platform
