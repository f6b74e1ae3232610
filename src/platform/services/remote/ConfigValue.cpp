/*
 * Reads one JSON value as an integer, double, flag or text, choosing the conversion by the JSON
 * type it holds. The Holds methods let a caller tell a real zero or false from the fallback the
 * readings give.
 */
#include "platform/services/remote/ConfigValue.h"

#include "platform/CharConv.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which
// non-ASCII bytes give where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2; NaN and the infinities give 0. Finite values
// out of range are clamped, because casting them would be undefined.
std::int64_t Truncate(double value) {
    if (!std::isfinite(value)) return 0;
    // This is 2^63, exact as a double, while the largest int64 is not; hence the comparison with
    // >= rather than >.
    constexpr double limit = 9.2233720368547758e18;
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace

std::int64_t ConfigValue::LongValue() const {
    // Must come before the integer test, which is also true for unsigned numbers. Large values
    // keep their bits instead of being clamped: 18446744073709551615 reads as -1.
    if (value_.is_number_unsigned()) return static_cast<std::int64_t>(value_.get<std::uint64_t>());
    if (value_.is_number_integer()) return value_.get<std::int64_t>();
    if (value_.is_number_float()) return Truncate(value_.get<double>());
    if (value_.is_boolean()) return value_.get<bool>() ? 1 : 0;
    if (!value_.is_string()) return 0;
    const std::string& text = value_.get_ref<const std::string&>();
    std::int64_t whole = 0;
    if (ParseWholeNumber(text, whole)) return whole;
    // Takes texts from 2^63 up, which do not fit the signed type, and keeps their bits as for
    // unsigned numbers.
    std::uint64_t unsignedWhole = 0;
    if (ParseWholeNumber(text, unsignedWhole)) return static_cast<std::int64_t>(unsignedWhole);
    double real = 0;
    return ParseWholeNumber(text, real) ? Truncate(real) : 0;
}

double ConfigValue::DoubleValue() const {
    if (value_.is_number()) return value_.get<double>();
    if (value_.is_boolean()) return value_.get<bool>() ? 1.0 : 0.0;
    if (!value_.is_string()) return 0.0;
    double real = 0;
    return ParseWholeNumber(value_.get_ref<const std::string&>(), real) ? real : 0.0;
}

bool ConfigValue::BooleanValue() const {
    if (value_.is_boolean()) return value_.get<bool>();
    if (value_.is_number()) return value_.get<double>() != 0.0;
    if (!value_.is_string()) return false;
    // Texts are matched by word, not by value: the number 2 reads as true, but the text "2" as
    // false.
    const std::string text = Lower(value_.get<std::string>());
    return text == "true" || text == "1" || text == "yes" || text == "on" || text == "y" || text == "t";
}

bool ConfigValue::HoldsWholeNumber() const {
    if (value_.is_number_integer()) return true;
    if (value_.is_number_float()) {
        const double real = value_.get<double>();
        // Range is not checked: 1e300 passes here, though LongValue clamps it.
        return std::isfinite(real) && real == std::floor(real);
    }
    if (!value_.is_string()) return false;
    const std::string& text = value_.get_ref<const std::string&>();
    std::int64_t whole = 0;
    std::uint64_t unsignedWhole = 0;
    return ParseWholeNumber(text, whole) || ParseWholeNumber(text, unsignedWhole);
}

bool ConfigValue::HoldsFlag() const {
    if (value_.is_boolean() || value_.is_number()) return true;
    if (!value_.is_string()) return false;
    // Must contain each word BooleanValue takes as true; the false words set "off" apart from a
    // text like "maybe".
    static constexpr const char* kWords[] = {"true", "1", "yes", "on", "y", "t", "false", "0", "no", "off", "n", "f"};
    const std::string text = Lower(value_.get<std::string>());
    return std::any_of(std::begin(kWords), std::end(kWords), [&](const char* word) { return text == word; });
}

bool ConfigValue::HoldsText() const {
    // The JSON library counts null as primitive, so it is excluded separately.
    return value_.is_primitive() && !value_.is_null();
}

std::string ConfigValue::StringValue() const {
    if (value_.is_null()) return {};
    if (value_.is_string()) return value_.get<std::string>();
    // Strings are returned earlier because dump would add quotes and escapes.
    return value_.dump();
}

} // namespace platform
