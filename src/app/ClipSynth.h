#pragma once
// The game's synthesised clips by name: "stackAdd", "fry", "thief", "reward", "special", "crowd", "chewing",
// "levelComplete", "levelFail", "addCash", "knifeCut", "pass", "cashBill", "shop", "stopPointer", "celebration" and
// the looping "music".

#include "platform/audio/AudioClip.h"

#include <string_view>
#include <vector>

// Throws std::invalid_argument for a name not listed above.
platform::AudioClipRef SynthesizeClip(std::string_view name);
std::vector<std::string_view> SynthesizedClipNames();
