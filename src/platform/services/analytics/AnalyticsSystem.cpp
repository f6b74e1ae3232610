/*
 * Joins the two analytics services to one shared Record function, which passes every event to the
 * memory recorder and then to the file if one is open. The free functions at the end look the
 * system up in the current runtime.
 */
#include "platform/services/analytics/AnalyticsSystem.h"

#include "platform/Runtime.h"
#include "platform/Time.h"

#include <stdexcept>

namespace platform {

// The services only store the reference to this object here. worker_ is declared before
// analytics_, so it outlives the service that posts to it.
AnalyticsSystem::AnalyticsSystem() : worker_(Runtime::Current()), analytics_(*this, worker_), gameplay_(*this) {}

// The worker stops first: a continuation still running may reach the services.
AnalyticsSystem::~AnalyticsSystem() {
    worker_.WaitIdle();
}

void AnalyticsSystem::RunServices() {
    analytics_.RunDueChecks(Time::NowPrecise());
}

void AnalyticsSystem::OpenFileSink(std::filesystem::path path) {
    if (path.empty()) path = Runtime::Current().DataDir() / kFileName;
    file_ = std::make_unique<JsonLinesSink>(std::move(path));
}

void AnalyticsSystem::Record(const AnalyticsEvent& event) {
    recorder_.Record(event);
    if (file_) file_->Record(event);
}

AnalyticsSystem& AnalyticsControl() {
    auto* system = Runtime::Current().FindSystem<AnalyticsSystem>();
    if (!system) throw std::logic_error("no analytics is installed in this runtime");
    return *system;
}

AnalyticsService& Analytics() {
    return AnalyticsControl().analytics();
}
GameplayAnalytics& GameplayAnalyticsService() {
    return AnalyticsControl().gameplay();
}

} // namespace platform
