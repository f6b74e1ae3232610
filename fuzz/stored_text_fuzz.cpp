// Stored texts read back at launch: the owned-item lists and the daily reward's date.
#include "meta/Store.h"
#include "platform/services/calendar/DailyRewardCalendar.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Store::Owned owned = Store::ParseOwned(text);
    // A text written back reads as the same items: the repair is stable.
    if (Store::ParseOwned(Store::EncodeOwned(owned)) != owned) __builtin_trap();
    static_cast<void>(platform::DailyRewardCalendar::ParseDate(text));
    return 0;
}
