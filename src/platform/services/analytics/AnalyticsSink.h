#pragma once
// Where analytics events go. Main thread only.

#include "platform/services/analytics/AnalyticsEvent.h"

namespace platform {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Record(const AnalyticsEvent& event) = 0;
};

} // namespace platform
