#pragma once
// The second analytics service: design events ("Shape_Unlock: Claimed: Percent", optionally with a value),
// progression events (start, complete, fail of "Level 3" with up to two more parts), ad events, and the ad
// SDK's revenue reports. It hears every event; it has no collection switch. Main thread only.

#include "platform/services/analytics/AnalyticsEvent.h"

#include <memory>
#include <optional>
#include <string_view>

namespace platform {

class AnalyticsSink;

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdEventAction { Clicked, Show, FailedShow, RewardReceived };
enum class AdEventType { RewardedVideo, Interstitial, Banner, OfferWall };
const char* ProgressionStatusName(ProgressionStatus status); // "start", "complete", "fail"
const char* AdEventActionName(AdEventAction action);         // "clicked", "show", "failed_show", "reward_received"
const char* AdEventTypeName(AdEventType type);               // "rewarded_video", "interstitial", "banner", "offer_wall"

class GameplayAnalytics {
public:
    explicit GameplayAnalytics(AnalyticsSink& sink);
    ~GameplayAnalytics();
    GameplayAnalytics(const GameplayAnalytics&) = delete;
    GameplayAnalytics& operator=(const GameplayAnalytics&) = delete;

    void Initialize() { initialized_ = true; }
    bool IsInitialized() const { return initialized_; }

    void NewDesignEvent(std::string_view eventId, std::optional<double> value = std::nullopt);
    // Empty parts are left out.
    void NewProgressionEvent(ProgressionStatus status, std::string_view part1, std::string_view part2 = {},
                             std::string_view part3 = {});
    void NewAdEvent(AdEventAction action, AdEventType type, std::string_view network, std::string_view placement);

    // The hook the ad SDK side calls for each paid impression.
    void ReportAdRevenue(std::string_view network, std::string_view adUnitId, std::string_view format, double revenue);
    // Hears the running ad SDK's revenue of every impression from now on; a second call changes nothing.
    void SubscribeToAdRevenueReports();
    bool IsSubscribedToAdRevenue() const { return subscribed_; }

private:
    void Record(const char* kind, std::string name, std::vector<AnalyticsParameter> parameters);

    AnalyticsSink& sink_;
    bool initialized_ = false;
    bool subscribed_ = false;
    std::shared_ptr<GameplayAnalytics*> self_; // the ad SDK's handler reaches this through it; cleared when it goes
};

} // namespace platform
