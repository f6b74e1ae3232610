#pragma once
// The store's price table of the next shape or hand, by the stored index "ShapePrice" (1 to 12 are charged).

#include "platform/Checked.h"

#include <array>

inline constexpr std::array<int, 14> kShapePrices{0,     1500,  2500,  3000,  5000,  7000,  8500,
                                                  10000, 12000, 15000, 18000, 20000, 25000, 30000};

// The indices the store charges and stores: it starts at the first and stops at the last.
inline constexpr int kFirstChargedPrice = 1, kLastChargedPrice = 12;

inline int ShapePriceAt(int index) {
    return platform::At(kShapePrices, index, "shape price");
}
