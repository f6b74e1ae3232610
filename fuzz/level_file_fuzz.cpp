// The level file ("LevelJson/data"): its records are filled by field name, as the loader does.
#include "data/GameConstants.h"
#include "platform/JsonLimits.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        GameConstants constants;
        platform::ParseJson({reinterpret_cast<const char*>(data), size}).at("level").get_to(constants.level);
    } catch (const std::exception&) {
    }
    return 0;
}
