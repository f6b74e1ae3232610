/*
 * Keeps a bounded history in a deque: once it is full, each new event pushes out the oldest.
 */
#include "platform/services/analytics/EventRecorder.h"

namespace platform {

void EventRecorder::Record(const AnalyticsEvent& event) {
    // With capacity 0 the next line would pop an empty deque.
    if (capacity_ == 0) return;
    if (events_.size() == capacity_) events_.pop_front();
    events_.push_back(event);
}

std::vector<std::string> EventRecorder::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(events_.size());
    for (const AnalyticsEvent& event : events_)
        lines.push_back(Describe(event));
    return lines;
}

} // namespace platform
