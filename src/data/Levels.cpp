/*
 * Fills a level record from JSON, field by field, over the built-in defaults. from_json passes
 * each field to the Read overload for a single number or for a list, and both convert through
 * WholeNumber. An absent key is skipped, while a value of the wrong kind throws std::out_of_range
 * and ends the record there.
 */
#include "data/Levels.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// The level file comes from outside: a number that is no 32-bit whole number is refused, never converted.
std::int32_t WholeNumber(const nlohmann::json& value, const char* field) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min(), kHigh = std::numeric_limits<std::int32_t>::max();
    if (value.is_number()) {
        const double number = value.get<double>();
        // A float is accepted when it has no fraction: 3.0 becomes 3, while 3.5 throws. The range
        // test comes before the casts, since casting a double too large for the target type is
        // undefined.
        const bool whole = value.is_number_integer() || number == std::floor(number);
        if (whole && number >= kLow && number <= kHigh)
            return value.is_number_float() ? static_cast<std::int32_t>(number)
                                           : static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    throw std::out_of_range(fmt::format("level file: \"{}\" holds {}, not a 32-bit whole number", field,
                                        value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}

void Read(const nlohmann::json& record, const char* field, std::int32_t& into) {
    if (const auto it = record.find(field); it != record.end()) into = WholeNumber(*it, field);
}

void Read(const nlohmann::json& record, const char* field, std::vector<std::int32_t>& into) {
    const auto it = record.find(field);
    if (it == record.end()) return;
    if (!it->is_array()) throw std::out_of_range(fmt::format("level file: \"{}\" must be a list of numbers", field));
    // The default goes only once a list is found, so an empty list gives an empty table.
    into.clear();
    for (const nlohmann::json& value : *it)
        into.push_back(WholeNumber(value, field));
}

} // namespace

void from_json(const nlohmann::json& json, Levels& levels) {
    if (!json.is_object()) throw std::out_of_range("level file: a level record must be an object");
    // Drops what the record held before, so absent keys get defaults, not old values.
    levels = Levels{};
    // Each field by its own name, as the level file spells it; a missing one keeps its default.
#define FRIMBLO_LEVELS_FIELD(field) Read(json, #field, levels.field)
    FRIMBLO_LEVELS_FIELD(_levelNo);
    FRIMBLO_LEVELS_FIELD(_floor);
    FRIMBLO_LEVELS_FIELD(_machine);
    FRIMBLO_LEVELS_FIELD(_machinePoints);
    FRIMBLO_LEVELS_FIELD(_obstacle);
    FRIMBLO_LEVELS_FIELD(_obstaclePoints);
    FRIMBLO_LEVELS_FIELD(_bodyPos);
    FRIMBLO_LEVELS_FIELD(_gate);
    FRIMBLO_LEVELS_FIELD(_gatePoints);
#undef FRIMBLO_LEVELS_FIELD
}
