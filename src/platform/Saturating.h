#pragma once
// Integer arithmetic on stored values that stops at the ends of the range instead of overflowing: a balance
// at its largest stays there, a price doubled past it stays at the largest.

#include <cstdint>
#include <limits>

namespace platform {

inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    std::int32_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

inline std::int32_t SaturatingMul(std::int32_t a, std::int32_t b) {
    std::int32_t product;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
}

} // namespace platform
