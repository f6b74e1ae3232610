#pragma once
// The points a trail has passed through, each fading out `time` seconds after it was laid, and the ribbon
// they make: a strip facing the camera, `width` wide, transparent at its old end.

#include "platform/Math.h"

#include <deque>
#include <vector>

namespace render {

using platform::Vec3;
using platform::Vec4;

struct RibbonVertex {
    Vec3 position{0.0f};
    Vec4 color{1.0f};
};

class TrailHistory {
public:
    static constexpr float kMinStep = 0.05f; // closer points add nothing visible

    void Add(const Vec3& position, double now, float fadeSeconds);
    std::size_t PointCount() const { return points_.size(); }
    // Two vertices per point, oldest first (empty under two points).
    std::vector<RibbonVertex> Ribbon(double now, float fadeSeconds, float width, const Vec4& color,
                                     const Vec3& cameraPosition) const;

private:
    struct Point {
        Vec3 position;
        double time;
    };
    std::deque<Point> points_;
};

} // namespace render
