#pragma once
// A collider's box in world space: its centre, the three edge directions (the object's world axes, with
// scale, so a skewing parent still gives an exact parallelepiped) and the half length along each.

#include "platform/Math.h"
#include "platform/physics/Bounds.h"

#include <cmath>

namespace platform {

struct BoxShape {
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    friend bool operator==(const BoxShape&, const BoxShape&) = default;
};

struct OrientedBox {
    Vec3 center{0.0f};
    Vec3 axis[3] = {kVecRight, kVecUp, kVecForward};
    Vec3 half{0.5f};

    // The shape, given in the object's local space, placed by the object's local-to-world matrix.
    static OrientedBox Place(const glm::mat4& localToWorld, const BoxShape& shape);
    // The same for an object at the root, whose local pose is its world pose.
    static OrientedBox Place(const Vec3& position, const Quat& rotation, const Vec3& scale, const BoxShape& shape);

    Bounds WorldBounds() const {
        const Vec3 extents = Abs(axis[0]) * half.x + Abs(axis[1]) * half.y + Abs(axis[2]) * half.z;
        return {center - extents, center + extents};
    }
    // The same numbers as WorldBounds() for a box that IsAxisAligned(): each world axis then takes one edge and the
    // two others add a zero. Where a half length is not a finite number, both give bounds that are not finite.
    Bounds AlignedBounds() const {
        const Vec3 extents{std::fabs(axis[0].x) * half.x, std::fabs(axis[1].y) * half.y, std::fabs(axis[2].z) * half.z};
        return {center - extents, center + extents};
    }
    // Without a branch on the sign, unlike glm::abs.
    static Vec3 Abs(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
    // Each edge runs along one world axis, so the bounds are the box itself.
    bool IsAxisAligned() const {
        return (axis[0].y == 0.0f) & (axis[0].z == 0.0f) & (axis[1].x == 0.0f) & (axis[1].z == 0.0f) &
               (axis[2].x == 0.0f) & (axis[2].y == 0.0f);
    }
};

// Exact overlap by separating axes (both boxes' face normals and the crosses of their edges); touching counts.
bool Overlaps(const OrientedBox& a, const OrientedBox& b);

} // namespace platform
