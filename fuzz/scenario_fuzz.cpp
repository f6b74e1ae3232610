// Scenario files: QA's and bug reporters' input to the headless runner.
#include "app/Scenario.h"
#include "platform/JsonLimits.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        ParseScenario(platform::ParseJson({reinterpret_cast<const char*>(data), size}));
    } catch (const std::exception&) {
    }
    return 0;
}
