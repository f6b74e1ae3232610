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

// The main thread waits for the continuation it hands over, so its answer reaches the game at the same point
// of the same frame every run, however late the worker thread gets to run.
void AnalyticsService::CheckAndFixDependenciesAsync(Continuation continuation) {
    auto answer = [this, status = dependencyStatus, continuation = std::move(continuation)] {
        worker_.Post([status, continuation] {
            if (continuation) continuation(status);
        });
        worker_.WaitIdle();
    };
    if (dependencyDelaySeconds <= 0.0) return answer();
    delayedChecks_.Schedule(Time::NowPrecise() + dependencyDelaySeconds, std::move(answer));
}

void AnalyticsService::RunDueChecks(double now) {
    if (!delayedChecks_.Empty()) delayedChecks_.RunDue(now, "Exception in the services' dependency check");
}

} // namespace platform
