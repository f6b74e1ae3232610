/*
 * Works out which triangles of the unit square a partly filled image shows, and how round a
 * rectangle's corners are; neither function keeps any state.
 */
#include "render/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace render {

using platform::Vec2;

namespace {

constexpr float kTwoPi = 6.28318530718f;

void Quad(std::vector<Vec2>& out, Vec2 min, Vec2 max) {
    out.insert(out.end(), {min, {max.x, min.y}, max, min, max, {min.x, max.y}});
}

// Where a ray from the centre at `angle` (clockwise from up) leaves the unit square.
Vec2 Edge(float angle) {
    const Vec2 direction(std::sin(angle), std::cos(angle));
    // Dividing by the larger component stretches the direction to the square's side: at 45 degrees
    // both are 0.707, which lands on the corner (1, 1).
    return Vec2(0.5f) + direction * (0.5f / std::max(std::abs(direction.x), std::abs(direction.y)));
}

} // namespace

std::vector<Vec2> FillTriangles(platform::FillMethod method, float amount) {
    std::vector<Vec2> out;
    // NaN is caught first because clamp would let it through.
    const float fill = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (fill <= 0.0f) return out;
    switch (method) {
    case platform::FillMethod::Horizontal:
        Quad(out, {0.0f, 0.0f}, {fill, 1.0f});
        break;
    case platform::FillMethod::Vertical:
        Quad(out, {0.0f, 0.0f}, {1.0f, fill});
        break;
    case platform::FillMethod::Radial360: {
        const float sweep = fill * kTwoPi;
        std::vector<float> angles{0.0f};
        for (int corner = 0; corner < 4; ++corner) {
            // The corner angles passed by the sweep become extra points, so the fan follows the
            // square's outline instead of cutting across it. A fill of 0.5 gives 0, 45, 135 and
            // 180 degrees, hence three triangles.
            const float angle = kTwoPi * (0.125f + 0.25f * static_cast<float>(corner));
            if (angle < sweep) angles.push_back(angle);
        }
        angles.push_back(sweep);
        for (std::size_t i = 0; i + 1 < angles.size(); ++i)
            out.insert(out.end(), {Vec2(0.5f), Edge(angles[i]), Edge(angles[i + 1])});
        break;
    }
    }
    return out;
}

float CornerRadius(Vec2 size, Vec2 canvasSize) {
    const bool backdrop = size.x >= canvasSize.x * 0.98f && size.y >= canvasSize.y * 0.98f;
    // A 100 by 50 rectangle gets a radius of 10; the cap of 24 takes over once the shorter side
    // passes 120.
    return backdrop ? 0.0f : std::min(std::min(size.x, size.y) * 0.2f, 24.0f);
}

} // namespace render
