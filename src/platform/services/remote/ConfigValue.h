#pragma once
// One remote configuration value, read as the kind the caller asks for. Values arrive as JSON scalars; each
// reading converts as a configuration service does: texts "true"/"1"/"yes"/"on" (any case) are true,
// numbers convert between integer and double, and a value that does not convert reads as zero or false.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace platform {

// Where a value came from: nowhere (the key is unknown), a registered default, or the activated fetch.
enum class ConfigValueSource { Static, Default, Remote };

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(nlohmann::json value, ConfigValueSource source) : value_(std::move(value)), source_(source) {}

    // 64-bit, so that callers can take the low 32 bits of a larger number themselves.
    std::int64_t LongValue() const;
    double DoubleValue() const;
    bool BooleanValue() const;
    // Texts unchanged; numbers and booleans as their JSON text; an unknown key as an empty text.
    std::string StringValue() const;

    // Whether the value reads as that kind by itself rather than by falling back to zero or false: 12 and "12"
    // hold a whole number, "maybe" holds neither a number nor a flag, an object or a list holds nothing.
    bool HoldsWholeNumber() const;
    bool HoldsFlag() const;
    bool HoldsText() const;

    ConfigValueSource Source() const { return source_; }

private:
    nlohmann::json value_;
    ConfigValueSource source_ = ConfigValueSource::Static;
};

} // namespace platform
