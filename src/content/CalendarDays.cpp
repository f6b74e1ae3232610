/*
 * Draws the daily rewards as a grid of cells and recolours them as claims are made.
 * BuildCalendarDays creates the cells once from the prize list, and Update then derives each
 * cell's colour and mark from the calendar through StateOf. Nothing about claims is stored here,
 * so the calendar remains the one source.
 */
#include "content/CalendarDays.h"

#include "content/UiKit.h"
#include "platform/ui/RectTransform.h"

#include <fmt/format.h>

using namespace platform;

namespace {

constexpr Vec4 kClaimed{0.36f, 0.74f, 0.45f, 1.0f};
constexpr Vec4 kToday{1.0f, 0.76f, 0.03f, 1.0f};
constexpr Vec4 kLater{0.42f, 0.36f, 0.62f, 1.0f};
constexpr Vec2 kCell{250.0f, 190.0f};
constexpr int kColumns = 3;

} // namespace

CalendarDays::Day CalendarDays::StateOf(int day, int next, bool canClaim) {
    if (day < next) return Day::Claimed;
    // With next = 2, days 0 and 1 are claimed and day 2 is today's; once today's claim is used up,
    // day 2 looks like any later day.
    if (day == next) return canClaim ? Day::Today : Day::Later;
    return Day::Later;
}

void CalendarDays::Update() {
    const DailyRewardCalendar* source = calendar.Get();
    if (!source) return;
    const int next = source->NextDayIndex();
    const bool canClaim = source->CanClaimToday();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Day state = StateOf(static_cast<int>(i), next, canClaim);
        if (Image* cell = cells[i].Get())
            cell->color = state == Day::Claimed ? kClaimed : state == Day::Today ? kToday : kLater;
        if (Text* mark = i < marks.size() ? marks[i].Get() : nullptr)
            mark->text = state == Day::Claimed ? "\uf00c" : state == Day::Today ? "TODAY" : "";
    }
}

CalendarDays& BuildCalendarDays(DailyRewardCalendar& calendar) {
    GameObject& holder = calendar.gameObject();
    auto& days = holder.AddComponent<CalendarDays>();
    days.calendar = calendar;
    const int count = static_cast<int>(calendar.prizes.size());
    for (int i = 0; i < count; ++i) {
        const int row = i / kColumns;
        const int column = i % kColumns;
        // Centres a short last row. With 7 prizes, row 2 holds min(3, 7 - 6) = 1 cell, so its x is
        // 0, while a full row sits at -270, 0 and 270.
        const int inRow = std::min(kColumns, count - row * kColumns);
        const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * (kCell.x + 20.0f);
        const float y = 220.0f - static_cast<float>(row) * (kCell.y + 20.0f);
        Image& cell = uikit::Picture(holder, fmt::format("Day{}", i + 1), {x, y}, kCell, kLater, "button");
        GameObject& box = cell.gameObject();
        uikit::Label(box, "Day", fmt::format("Day {}", i + 1), {0.0f, 58.0f}, 34, {220.0f, 44.0f});
        const DailyPrize& prize = calendar.prizes[static_cast<std::size_t>(i)];
        uikit::Label(box, "Prize", fmt::format("\uf155 {}", prize.amount), {0.0f, 4.0f}, 48, {220.0f, 60.0f});
        // Marks and cells are pushed in the same pass, so index i means the same day in both, as
        // Update expects.
        days.marks.push_back(uikit::Label(box, "Mark", "", {0.0f, -56.0f}, 36, {220.0f, 44.0f}));
        days.cells.push_back(cell);
    }
    return days;
}
