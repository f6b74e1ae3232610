/*
 * Gives one prize per calendar day and goes round the prize list in a circle. Dates are handled as
 * day numbers counted from 1970-01-01, so two days compare as plain integers, and they are stored
 * as year-month-day text. StartOpeningReward checks the claim and schedules OpenReward, which
 * stores the next index and the date before it notifies the handlers. A sample component on the
 * same object adds each claimed amount to a stored total.
 */
#include "platform/services/calendar/DailyRewardCalendar.h"

#include "platform/Checked.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

#include <charconv>
#include <chrono>
#include <ctime>

namespace platform {

namespace {
constexpr const char* kContext = "Exception in a daily prize handler";

// Succeeds only when the number fills the whole text: "1x" and an empty text both fail.
bool ReadNumber(std::string_view text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}
} // namespace

// Civil-calendar arithmetic on the proleptic Gregorian calendar, in eras of 400 years.
std::int64_t DailyRewardCalendar::DayNumber(int year, unsigned month, unsigned day) {
    // Years start in March here, so a leap day is the last day of its year; January and February
    // count towards the year before.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // Subtracting 399 makes the division round down for negative years: y = -1 gives era -1 and
    // year 399 of that era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01, y is 1969, the era is 4, the year of the era 369 and the day of the year
    // 306. That makes day 135080 of the era, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

std::string DailyRewardCalendar::FormatDate(std::int64_t dayNumber) {
    const std::int64_t z = dayNumber + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // The corrections take out the leap days before dividing. The last day of an era, 146096,
    // becomes 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 9 is December and 10 is January of the next civil year.
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

std::optional<std::int64_t> DailyRewardCalendar::ParseDate(std::string_view text) {
    int year = 0, month = 0, day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!ReadNumber(text.substr(0, 4), year) || !ReadNumber(text.substr(5, 2), month) ||
        !ReadNumber(text.substr(8, 2), day) || month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    // DayNumber carries surplus days into the next month, so 30 February 2023 becomes 2 March and
    // no longer formats back to the same text.
    const std::int64_t number = DayNumber(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    if (FormatDate(number) != text) return std::nullopt; // 2023-02-30 and the like
    return number;
}

std::int64_t DailyRewardCalendar::LocalToday() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0.
    return DayNumber(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                     static_cast<unsigned>(local.tm_mday));
}

std::optional<std::int64_t> DailyRewardCalendar::LastClaimDay() const {
    const std::string stored = KeyStore().GetString(kLastClaimDateKey, "");
    if (stored.empty()) return std::nullopt;
    auto day = ParseDate(stored);
    if (!day) Log::Warning("Daily reward: stored claim date \"{}\" is not a date; treated as never claimed", stored);
    return day;
}

bool DailyRewardCalendar::CanClaimToday() const {
    // Only a later day opens a new claim, so setting the clock back and forth gives no extra prizes.
    const auto last = LastClaimDay();
    return !last || Today() > *last;
}

int DailyRewardCalendar::NextDayIndex() const {
    if (prizes.empty()) return 0;
    const int count = static_cast<int>(prizes.size());
    const int stored = KeyStore().GetInt(kDayIndexKey, 0);
    return stored < 0 ? 0 : stored % count; // the prize list may have shrunk since the index was stored
}

void DailyRewardCalendar::StartOpeningReward() {
    if (IsOpening()) return;
    if (prizes.empty()) return Log::Error("Daily reward: no prizes are set");
    if (!CanClaimToday()) {
        Log::Info("Daily reward already claimed today");
        onAlreadyClaimed.Invoke(kContext);
        return;
    }
    Invoke("OpenReward", openingSeconds, [this] { OpenReward(); });
}

void DailyRewardCalendar::OpenReward() {
    // Tested again because StartOpeningReward made its test before the opening delay.
    if (!CanClaimToday()) return;
    // The stored index names the prize to give now; claiming index 2 of 3 stores 0 for the next
    // day.
    const int index = NextDayIndex();
    // Taken as a copy, so handlers still get this prize if one of them changes the list.
    const DailyPrize prize = At(prizes, index, "daily prizes");
    // The claim is stored before anyone hears of it: a failing handler cannot lead to a second claim.
    KeyStore().SetInt(kDayIndexKey, (index + 1) % static_cast<int>(prizes.size()));
    KeyStore().SetString(kLastClaimDateKey, FormatDate(Today()));
    onPrizeClaimed.Invoke(kContext, prize);
}

void DailyRewardSampleHandler::Awake() {
    auto* calendar = GetComponent<DailyRewardCalendar>();
    if (!calendar) return Log::Warning("DailyRewardSampleHandler needs a DailyRewardCalendar on its object");
    token_ = calendar->onPrizeClaimed.Add([](const DailyPrize& prize) {
        KeyStore().SetInt(kRewardKey, KeyStore().GetInt(kRewardKey, 0) + prize.amount);
    });
}

// The calendar is looked up again instead of being kept as a pointer; when none is found there is
// nothing to remove the handler from.
void DailyRewardSampleHandler::OnDestroy() {
    if (auto* calendar = GetComponent<DailyRewardCalendar>()) calendar->onPrizeClaimed.Remove(token_);
}

} // namespace platform
