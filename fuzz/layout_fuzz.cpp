// Level layouts as a level designer or a damaged download could write them.
#include "content/LevelLayout.h"
#include "platform/JsonLimits.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const LevelLayout layout =
            ParseLevelLayout(platform::ParseJson({reinterpret_cast<const char*>(data), size}), "fuzz.json");
        if (layout.items.size() > kMaxItems || !(layout.length <= kMaxLevelLength)) __builtin_trap();
    } catch (const std::exception&) {
    }
    return 0;
}
