/*
 * Rebuilds an owned-items text slot by slot and names what was wrong with the stored one.
 */
#include "data/OwnedText.h"

namespace {

constexpr std::size_t kSlots = kOwnedSlots;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Slot(std::size_t slot, bool owned) {
    return owned && slot > 0 ? static_cast<char>('0' + slot) : '0';
}

} // namespace

OwnedText CheckOwnedText(std::string_view stored, std::string_view fallback) {
    OwnedText checked;
    bool sixDigits = stored.size() == kSlots;
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const bool readable = slot < stored.size() && IsDigit(stored[slot]);
        sixDigits = sixDigits && readable;
        const char c = readable ? stored[slot] : (slot < fallback.size() ? fallback[slot] : '0');
        // Any digit but 0 counts as owned, so "005000" becomes "002000"; slot 0 comes out as 0
        // whatever it held.
        checked.text += Slot(slot, c != '0');
    }
    // Tested first, as a text of this kind differs from the rebuilt one too.
    if (!sixDigits)
        checked.fault = "is not six digits";
    else if (checked.text != stored)
        checked.fault = "has a digit that is neither 0 nor its slot's number";
    return checked;
}
