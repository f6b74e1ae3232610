/*
 * Maps raw 32-bit engine output onto integer and float ranges.
 */
#include "platform/Random.h"

namespace platform {

RandomSource* RandomSource::current = nullptr;

int RandomSource::Range(int low, int high) {
    if (high <= low) return low;
    // Widened to 64 bits, so even INT_MIN to INT_MAX fits; bits of 2147483648 in Range(0, 10) give
    // 5.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
    const std::uint64_t bits = engine_();
    return static_cast<int>(low + static_cast<std::int64_t>((bits * span) >> 32));
}

float RandomSource::Range(float low, float high) {
    const double unit = static_cast<double>(engine_()) / 4294967295.0;
    return static_cast<float>(low + (static_cast<double>(high) - low) * unit);
}

} // namespace platform
