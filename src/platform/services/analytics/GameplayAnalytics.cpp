/*
 * Turns typed gameplay calls into uniform events: each reporting method builds a name and a
 * parameter list, and the private Record adds the service name and the time and hands the result
 * to the sink. Ad revenue can also arrive through a handler added to the ad SDK. That handler may
 * outlive this object, so it reaches it through a shared cell that the destructor clears.
 */
#include "platform/services/analytics/GameplayAnalytics.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/services/ads/AdMediationSdk.h"
#include "platform/services/analytics/AnalyticsSink.h"

#include <exception>

namespace platform {

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    // Each enumerator returns above, so only a value cast from outside the enum gets here; the two
    // functions below end the same way.
    return "start";
}

const char* AdEventActionName(AdEventAction action) {
    switch (action) {
    case AdEventAction::Clicked:
        return "clicked";
    case AdEventAction::Show:
        return "show";
    case AdEventAction::FailedShow:
        return "failed_show";
    case AdEventAction::RewardReceived:
        return "reward_received";
    }
    return "show";
}

const char* AdEventTypeName(AdEventType type) {
    switch (type) {
    case AdEventType::RewardedVideo:
        return "rewarded_video";
    case AdEventType::Interstitial:
        return "interstitial";
    case AdEventType::Banner:
        return "banner";
    case AdEventType::OfferWall:
        return "offer_wall";
    }
    return "interstitial";
}

GameplayAnalytics::GameplayAnalytics(AnalyticsSink& sink)
    : sink_(sink), self_(std::make_shared<GameplayAnalytics*>(this)) {}

GameplayAnalytics::~GameplayAnalytics() {
    *self_ = nullptr;
}

void GameplayAnalytics::Record(const char* kind, std::string name, std::vector<AnalyticsParameter> parameters) {
    sink_.Record({"gameplay", kind, std::move(name), std::move(parameters), Time::NowPrecise()});
}

void GameplayAnalytics::NewDesignEvent(std::string_view eventId, std::optional<double> value) {
    std::vector<AnalyticsParameter> parameters;
    // Without a value the list stays empty, so a reported 0 remains distinct from no value at all.
    if (value) parameters.push_back({"value", *value});
    Record(AnalyticsKind::Design, std::string(eventId), std::move(parameters));
}

void GameplayAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view part1, std::string_view part2,
                                            std::string_view part3) {
    std::vector<AnalyticsParameter> parameters;
    const std::string_view parts[] = {part1, part2, part3};
    // The number is the part's position, not a running count: "Level 3", "", "Boss" give part1 and
    // part3.
    for (int i = 0; i < 3; ++i)
        if (!parts[i].empty()) parameters.push_back({"part" + std::to_string(i + 1), std::string(parts[i])});
    Record(AnalyticsKind::Progression, ProgressionStatusName(status), std::move(parameters));
}

void GameplayAnalytics::NewAdEvent(AdEventAction action, AdEventType type, std::string_view network,
                                   std::string_view placement) {
    // The views are copied into strings, since a sink may keep the event after the caller's text
    // is gone.
    Record(AnalyticsKind::Ad, AdEventActionName(action),
           {{"ad_type", std::string(AdEventTypeName(type))},
            {"network", std::string(network)},
            {"placement", std::string(placement)}});
}

void GameplayAnalytics::ReportAdRevenue(std::string_view network, std::string_view adUnitId, std::string_view format,
                                        double revenue) {
    Record(AnalyticsKind::AdRevenue, "ad_revenue",
           {{"network", std::string(network)},
            {"ad_unit", std::string(adUnitId)},
            {"format", std::string(format)},
            {"revenue", revenue}});
}

void GameplayAnalytics::SubscribeToAdRevenueReports() {
    if (subscribed_) return;
    try {
        // The handler holds a weak pointer to the cell, so the subscription does not keep the cell
        // alive.
        AdSdk().onAnyRevenuePaid.Add([self = std::weak_ptr(self_)](const AdInfo& info) {
            auto alive = self.lock();
            // The lock fails once the cell is gone; the second test covers a cell that still
            // exists but was cleared by the destructor.
            if (!alive || !*alive) return;
            (*alive)->ReportAdRevenue(info.networkName, info.adUnitIdentifier, info.adFormat, info.revenue);
        });
        // Set only after Add has returned, so that a later call can try again after an exception.
        subscribed_ = true;
    } catch (const std::exception& e) {
        Log::Error("Cannot subscribe to ad revenue reports: {}", e.what());
    }
}

} // namespace platform
