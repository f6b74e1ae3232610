#pragma once
// The daily-reward panel's days: one cell a prize with its day and amount, the claimed ones ticked, today's
// lit up, kept in step with the calendar each frame the panel shows.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/services/calendar/DailyRewardCalendar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <vector>

class CalendarDays : public platform::Component {
public:
    platform::Ref<platform::DailyRewardCalendar> calendar;
    std::vector<platform::Ref<platform::Image>> cells;
    std::vector<platform::Ref<platform::Text>> marks;

    enum class Day { Claimed, Today, Later };
    // The state of prize `day` when the next claim is `next` and today's claim is (`canClaim`) still open.
    static Day StateOf(int day, int next, bool canClaim);

    void Update() override;
};

// Builds the cells in a grid under `calendar`'s own object.
CalendarDays& BuildCalendarDays(platform::DailyRewardCalendar& calendar);
