#pragma once
// A collider's box in world space: its centre, the three edge directions (the object's world axes, with
// scale, so a skewing parent still gives an exact parallelepiped) and the half length along each.

#include "platform/Math.h"
#include "platform/physics/Bounds.h"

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

    Bounds WorldBounds() const;
    // Each edge runs along one world axis, so the bounds are the box itself.
    bool IsAxisAligned() const;
};

// Exact overlap by separating axes (both boxes' face normals and the crosses of their edges); touching counts.
bool Overlaps(const OrientedBox& a, const OrientedBox& b);

} // namespace platform
