#pragma once
// The daily-reward panel: each time it is shown it asks the calendar to open today's reward. Claiming, the
// calendar and the day count are the calendar's own.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/services/calendar/DailyRewardCalendar.h"

class DailyRewardPanel : public platform::Component {
public:
    platform::Ref<platform::DailyRewardCalendar> RewardInterface;

    void OnEnable() override;
};
