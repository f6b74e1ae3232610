#include "platform/services/analytics/AnalyticsService.h"

#include "platform/Time.h"
#include "platform/services/analytics/AnalyticsSink.h"
#include "platform/services/remote/WorkerQueue.h"

namespace platform {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailableUpdateRequired:
        return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    return "UnavailableOther";
}

void AnalyticsService::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    if (!collectionEnabled_) return;
    sink_.Record({"analytics", AnalyticsKind::Event, std::string(name), std::move(parameters), Time::NowPrecise()});
}

void AnalyticsService::CheckAndFixDependenciesAsync(Continuation continuation) {
    worker_.Post([status = dependencyStatus, continuation = std::move(continuation)] {
        if (continuation) continuation(status);
    });
}

} // namespace platform
