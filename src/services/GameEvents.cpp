/*
 * Passes the game's events on to two analytics services. The Send pair tests the loaded flag at
 * each call and drops an early event instead of queueing it; the other functions hand theirs over
 * untested.
 */
#include "services/GameEvents.h"

#include "platform/services/analytics/AnalyticsSystem.h"
#include "services/Data.h"

using namespace platform;

namespace GameEvents {

void Send(std::string_view name, std::string_view parameter, long long value) {
    if (Data::ServicesLoaded()) Analytics().LogEvent(name, parameter, value);
}

// A string literal lands here, since it converts to a string_view but not to an integer.
void Send(std::string_view name, std::string_view parameter, std::string_view value) {
    if (Data::ServicesLoaded()) Analytics().LogEvent(name, parameter, value);
}

void Design(std::string_view text, std::optional<double> value) {
    GameplayAnalyticsService().NewDesignEvent(text, value);
}

void ProgressionStart(std::string_view level) {
    GameplayAnalyticsService().NewProgressionEvent(ProgressionStatus::Start, level);
}

void ProgressionComplete(std::string_view level, std::string_view score) {
    GameplayAnalyticsService().NewProgressionEvent(ProgressionStatus::Complete, level, score);
}

void ProgressionFail(std::string_view level) {
    GameplayAnalyticsService().NewProgressionEvent(ProgressionStatus::Fail, level);
}

} // namespace GameEvents
