#pragma once
// Keeps the last events in memory, oldest first, for tests and scenario reports.

#include "platform/services/analytics/AnalyticsSink.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace platform {

class EventRecorder : public AnalyticsSink {
public:
    explicit EventRecorder(std::size_t capacity = 1000) : capacity_(capacity) {}

    void Record(const AnalyticsEvent& event) override;

    const std::deque<AnalyticsEvent>& Events() const { return events_; }
    // Describe() of every event kept, oldest first.
    std::vector<std::string> Lines() const;
    void Clear() { events_.clear(); }

private:
    std::size_t capacity_;
    std::deque<AnalyticsEvent> events_;
};

} // namespace platform
