/*
 * Does nothing on enable when no calendar is linked.
 */
#include "meta/DailyRewardPanel.h"

void DailyRewardPanel::OnEnable() {
    if (platform::DailyRewardCalendar* calendar = RewardInterface.Get()) calendar->StartOpeningReward();
}
