#pragma once
// The analytics service: named events with one integer, double or text parameter, or a list of parameters;
// a collection switch; and the services' dependency check, whose continuation runs on a worker thread.
//
// Threads: events are main-thread only. The collection switch may be flipped from any thread. The
// continuation of the dependency check runs on a worker: it may set atomic flags and post work with
// Runtime::PostToMainThread, nothing else (not even a log line).

#include "platform/services/ads/DeliveryQueue.h"
#include "platform/services/analytics/AnalyticsEvent.h"

#include <atomic>
#include <concepts>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

class AnalyticsSink;
class WorkerQueue;

// The first value, 0, is the only one that lets the services run.
enum class DependencyStatus { Available = 0, UnavailableMissing, UnavailableUpdateRequired, UnavailableOther };
const char* DependencyStatusName(DependencyStatus status);

class AnalyticsService {
public:
    using Continuation = std::function<void(DependencyStatus)>;

    AnalyticsService(AnalyticsSink& sink, WorkerQueue& worker) : sink_(sink), worker_(worker) {}

    void LogEvent(std::string_view name) { LogEvent(name, std::vector<AnalyticsParameter>{}); }
    template <std::integral Integer> void LogEvent(std::string_view name, std::string_view parameter, Integer value) {
        LogEvent(name, {{std::string(parameter), static_cast<std::int64_t>(value)}});
    }
    void LogEvent(std::string_view name, std::string_view parameter, double value) {
        LogEvent(name, {{std::string(parameter), value}});
    }
    void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
        LogEvent(name, {{std::string(parameter), std::string(value)}});
    }
    void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters);

    // On by default; off drops every event. Thread-safe.
    void SetCollectionEnabled(bool enabled) { collectionEnabled_ = enabled; }
    bool IsCollectionEnabled() const { return collectionEnabled_; }

    // Answers `dependencyStatus` (as set when called) to `continuation` on the worker thread, after
    // `dependencyDelaySeconds` of game time; the calling thread waits until the continuation has run.
    void CheckAndFixDependenciesAsync(Continuation continuation);
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    double dependencyDelaySeconds = 0.0;

    // Main thread: hands the delayed checks that are due to the worker.
    void RunDueChecks(double now);

private:
    AnalyticsSink& sink_;
    WorkerQueue& worker_;
    std::atomic<bool> collectionEnabled_ = true;
    DeliveryQueue delayedChecks_;
};

} // namespace platform
