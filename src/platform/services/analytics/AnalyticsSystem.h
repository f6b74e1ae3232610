#pragma once
// Both analytics services and where their events go: an in-memory recorder always, and a JSON-lines file in
// the data folder once opened. Owns the worker thread of the dependency check.

#include "platform/RuntimeSystem.h"
#include "platform/services/analytics/AnalyticsService.h"
#include "platform/services/analytics/AnalyticsSink.h"
#include "platform/services/analytics/EventRecorder.h"
#include "platform/services/analytics/GameplayAnalytics.h"
#include "platform/services/analytics/JsonLinesSink.h"
#include "platform/services/remote/WorkerQueue.h"

#include <filesystem>
#include <memory>

namespace platform {

class AnalyticsSystem : public RuntimeSystem, private AnalyticsSink {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    AnalyticsSystem();
    ~AnalyticsSystem() override;

    AnalyticsService& analytics() { return analytics_; }
    GameplayAnalytics& gameplay() { return gameplay_; }
    EventRecorder& recorder() { return recorder_; }

    // Appends every later event to `path` (empty: kFileName in the runtime's data folder).
    void OpenFileSink(std::filesystem::path path = {});
    void CloseFileSink() { file_.reset(); }
    const JsonLinesSink* FileSink() const { return file_.get(); }

    // Blocks until the worker has run everything posted to it; for tests.
    void WaitForWorker() { worker_.WaitIdle(); }

    // Delayed dependency checks that fall due.
    void RunServices() override;

private:
    void Record(const AnalyticsEvent& event) override;

    EventRecorder recorder_;
    std::unique_ptr<JsonLinesSink> file_;
    WorkerQueue worker_;
    AnalyticsService analytics_;
    GameplayAnalytics gameplay_;
};

// The running runtime's services; each throws std::logic_error when none is installed.
AnalyticsSystem& AnalyticsControl();
AnalyticsService& Analytics();
GameplayAnalytics& GameplayAnalyticsService();

} // namespace platform
