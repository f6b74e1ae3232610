#pragma once
// An axis-aligned rectangle: its lower-left corner and its size.

#include "platform/Math.h"

namespace platform {

struct Rect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};

    Vec2 Max() const { return min + size; }
    Vec2 Center() const { return min + size * 0.5f; }
    bool Contains(const Vec2& point) const {
        const Vec2 max = Max();
        return point.x >= min.x && point.y >= min.y && point.x <= max.x && point.y <= max.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace platform
