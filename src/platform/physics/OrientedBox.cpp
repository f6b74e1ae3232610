#include "platform/physics/OrientedBox.h"

#include <cmath>

namespace platform {

OrientedBox OrientedBox::Place(const glm::mat4& localToWorld, const BoxShape& shape) {
    OrientedBox box;
    box.center = Vec3(localToWorld * Vec4(shape.center, 1.0f));
    for (int i = 0; i < 3; ++i)
        box.axis[i] = Vec3(localToWorld[i]);
    box.half = Abs(shape.size) * 0.5f;
    return box;
}

OrientedBox OrientedBox::Place(const Vec3& position, const Quat& rotation, const Vec3& scale, const BoxShape& shape) {
    // Most objects are not turned: the turn is then exactly the identity, and costs nothing to build.
    const glm::mat3 turn = rotation == QuatIdentity() ? glm::mat3(1.0f) : glm::mat3_cast(rotation);
    OrientedBox box;
    for (int i = 0; i < 3; ++i)
        box.axis[i] = turn[i] * scale[i];
    box.center = position + box.axis[0] * shape.center.x + box.axis[1] * shape.center.y + box.axis[2] * shape.center.z;
    box.half = Abs(shape.size) * 0.5f;
    return box;
}

namespace {

float Radius(const OrientedBox& box, const Vec3& direction) {
    return box.half.x * std::abs(glm::dot(box.axis[0], direction)) +
           box.half.y * std::abs(glm::dot(box.axis[1], direction)) +
           box.half.z * std::abs(glm::dot(box.axis[2], direction));
}

// Near-parallel edges give a cross too short to trust; the face normals already cover that case.
bool Separates(const OrientedBox& a, const OrientedBox& b, const Vec3& offset, const Vec3& direction,
               float minLengthSquared) {
    if (glm::dot(direction, direction) <= minLengthSquared) return false;
    return std::abs(glm::dot(offset, direction)) > Radius(a, direction) + Radius(b, direction);
}

bool SeparatedByFaces(const OrientedBox& a, const OrientedBox& b, const Vec3& offset) {
    for (int i = 0; i < 3; ++i) {
        const Vec3 normal = glm::cross(a.axis[(i + 1) % 3], a.axis[(i + 2) % 3]);
        if (Separates(a, b, offset, normal, 0.0f)) return true;
    }
    return false;
}

} // namespace

// Boxes turned exactly alike (the pieces of one column) share their face normals, and each cross of their edges is
// one of those normals or nothing: their own faces decide. The full test would weigh those crosses again, rounded,
// which could only tell boxes that exactly touch apart.
bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
    const Vec3 offset = b.center - a.center;
    if (a.axis[0] == b.axis[0] && a.axis[1] == b.axis[1] && a.axis[2] == b.axis[2])
        return !SeparatedByFaces(a, b, offset);
    if (SeparatedByFaces(a, b, offset) || SeparatedByFaces(b, a, offset)) return false;
    for (const Vec3& edgeA : a.axis) {
        for (const Vec3& edgeB : b.axis) {
            const float scale = glm::dot(edgeA, edgeA) * glm::dot(edgeB, edgeB);
            if (Separates(a, b, offset, glm::cross(edgeA, edgeB), scale * 1e-10f)) return false;
        }
    }
    return true;
}

} // namespace platform
