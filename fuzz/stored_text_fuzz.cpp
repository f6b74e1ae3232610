// Stored texts read back at launch: the owned-item lists, the daily reward's date and the page's whole store.
#include "data/OwnedText.h"
#include "meta/Store.h"
#include "platform/JsonTextStore.h"
#include "platform/Log.h"
#include "platform/services/calendar/DailyRewardCalendar.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The page's slot, holding the input as the browser might have kept it.
class InputSlot : public platform::TextSlot {
public:
    explicit InputSlot(std::string text) : text_(std::move(text)) {}
    std::optional<std::string> Read() override { return text_; }
    bool Write(const std::string& text) override {
        text_ = text;
        return true;
    }
    void KeepAside(const std::string&) override {}

private:
    std::string text_;
};

void CheckOwned(std::string_view text, std::string_view fallback) {
    const OwnedText checked = CheckOwnedText(text, fallback);
    // The repaired text is well formed, and stays as it is.
    if (checked.text.size() != kOwnedSlots || !CheckOwnedText(checked.text, fallback).fault.empty()) __builtin_trap();
    if (checked.fault.empty() && checked.text != text) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (platform::Log::SetConsoleEnabled(false), true);
    static_cast<void>(quiet);
    platform::Log::ClearCaptured(); // an unreadable store says so every time
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Store::Owned owned = Store::ParseOwned(text);
    // A text written back reads as the same items: the repair is stable.
    if (Store::ParseOwned(Store::EncodeOwned(owned)) != owned) __builtin_trap();
    CheckOwned(text, "012345");
    CheckOwned(text, "000000");
    static_cast<void>(platform::DailyRewardCalendar::ParseDate(text));

    // Whatever the page held, the store opens, takes a write and saves a text it reads again whole.
    platform::JsonTextStore store(std::make_unique<InputSlot>(std::string(text)));
    store.SetString("Note_title", text);
    const std::string saved = store.Serialize();
    platform::JsonTextStore reopened(std::make_unique<InputSlot>(saved));
    if (reopened.Serialize() != saved) __builtin_trap();
    return 0;
}
