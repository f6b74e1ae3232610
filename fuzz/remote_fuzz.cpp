// The remote settings document as a server, or whatever answers in its place, could send it.
#include "platform/services/remote/ConfigValue.h"
#include "platform/services/remote/RemoteConfigBackend.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Nothing is caught here, unlike in the fuzz targets that call ParseJson themselves: bad input has
// to come back as `ok` being false, and an exception that escapes ends the run as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::FetchedDocument fetched =
        platform::ParseConfigDocument(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!fetched.ok || !fetched.values.is_object()) return 0;
    for (const auto& [key, value] : fetched.values.items()) {
        const platform::ConfigValue config(value, platform::ConfigValueSource::Remote);
        // Every reading is tried on every value, whatever its JSON type.
        static_cast<void>(config.LongValue());
        static_cast<void>(config.DoubleValue());
        static_cast<void>(config.BooleanValue());
        static_cast<void>(config.StringValue());
    }
    return 0;
}
