/*
 * Keeps the recent positions of a moving object and turns them into a strip of vertex pairs; Add
 * expires and records points, while Ribbon only reads them.
 */
#include "render/TrailHistory.h"

#include <algorithm>

namespace render {

void TrailHistory::Add(const Vec3& position, double now, float fadeSeconds) {
    while (!points_.empty() && now - points_.front().time > static_cast<double>(fadeSeconds))
        points_.pop_front();
    // The newest point follows the object until it has moved far enough to leave one behind.
    if (points_.size() >= 2 && glm::distance(points_[points_.size() - 2].position, position) < kMinStep)
        points_.back() = {position, now};
    else
        points_.push_back({position, now});
}

std::vector<RibbonVertex> TrailHistory::Ribbon(double now, float fadeSeconds, float width, const Vec4& color,
                                               const Vec3& cameraPosition) const {
    std::vector<RibbonVertex> strip;
    if (points_.size() < 2 || fadeSeconds <= 0.0f) return strip;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const Vec3 here = points_[i].position;
        // The direction runs from the previous point to the next; at either end the point itself
        // stands in for the missing neighbour.
        const Vec3 along = points_[std::min(i + 1, points_.size() - 1)].position - points_[i == 0 ? 0 : i - 1].position;
        Vec3 side = glm::cross(along, cameraPosition - here);
        const float length = glm::length(side);
        // A trail running straight at the camera has no sideways direction, so the x axis is used
        // instead of dividing by almost zero.
        side = length > 1e-6f ? side / length * (width * 0.5f) : Vec3(width * 0.5f, 0.0f, 0.0f);
        const float fresh = std::clamp(1.0f - static_cast<float>(now - points_[i].time) / fadeSeconds, 0.0f, 1.0f);
        const Vec4 faded(Vec3(color), color.w * fresh);
        strip.push_back({here - side, faded});
        strip.push_back({here + side, faded});
    }
    return strip;
}

} // namespace render
