#pragma once
// The daily-reward calendar: one prize a day, in the order of the prize list, starting over after the last.
// Opening the reward plays a short opening, then tells the subscribers which prize was claimed. Its own
// stored state: the next day's index and the last claim date ("YYYY-MM-DD", local time).

#include "platform/Component.h"
#include "platform/Notification.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DailyPrize {
    std::string label;
    int amount = 0;
};

class DailyRewardCalendar : public Component {
public:
    static constexpr std::string_view kDayIndexKey = "DailyReward_DayIndex";
    static constexpr std::string_view kLastClaimDateKey = "DailyReward_LastClaimDate";

    // Days since 1970-01-01 of a civil date, and back to "YYYY-MM-DD"; nullopt for a malformed text.
    static std::int64_t DayNumber(int year, unsigned month, unsigned day);
    static std::optional<std::int64_t> ParseDate(std::string_view text);
    static std::string FormatDate(std::int64_t dayNumber);
    static std::int64_t LocalToday();

    // The game's one operation: claims today's prize after the opening, or tells that it was already claimed.
    void StartOpeningReward();

    bool CanClaimToday() const;
    bool IsOpening() const { return IsInvoking("OpenReward"); }
    int NextDayIndex() const; // index into prizes of the next claim

    // Scene-set values.
    std::vector<DailyPrize> prizes{{"Coins", 100}, {"Coins", 150}, {"Coins", 200}, {"Coins", 250},
                                   {"Coins", 300}, {"Coins", 400}, {"Coins", 500}};
    float openingSeconds = 1.0f;
    // Today's day number; the local date when unset (tests set a fixed calendar).
    std::function<std::int64_t()> todaySource;

    Notification<DailyPrize> onPrizeClaimed; // the prize and, in the store, the new state are final
    Notification<> onAlreadyClaimed;

private:
    void OpenReward();
    std::int64_t Today() const { return todaySource ? todaySource() : LocalToday(); }
    std::optional<std::int64_t> LastClaimDay() const;
};

// The sample prize handler: adds each claimed prize's amount to a stored key of its own.
class DailyRewardSampleHandler : public Component {
public:
    static constexpr std::string_view kRewardKey = "MY_REWARD_KEY";
    void Awake() override;
    void OnDestroy() override;

private:
    Notification<DailyPrize>::Token token_ = 0;
};

} // namespace platform
