#pragma once
// "Shapes" and "Hands" hold one character per store slot: slot i is the digit i when item i is owned and 0 when
// it is not; slot 0 is always 0, as item 0 is always owned.

#include <string>
#include <string_view>

inline constexpr int kOwnedSlots = 6;

struct OwnedText {
    std::string text;       // six slots, well formed
    std::string_view fault; // what was wrong with the stored text; empty when nothing was
};

// A slot holding a digit other than 0 owns its item; a slot that is missing or holds no digit takes the slot of
// `fallback` (the key's default), so a cut text never takes away what a fresh install owns.
OwnedText CheckOwnedText(std::string_view stored, std::string_view fallback);
