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

// Four directions at once, one to a lane. Each lane goes through the operations of the one-direction test in the
// same order (a dot product is (x + y) + z, a radius half.x + half.y, then + half.z), so its answer is the one
// that test gives: the lanes only save the loads and the calls.
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));

struct Directions {
    Lanes x, y, z;
};

Lanes Dot(const Vec3& v, const Directions& d) {
    return (v.x * d.x + v.y * d.y) + v.z * d.z;
}

Lanes Abs(Lanes v) {
    return reinterpret_cast<Lanes>(reinterpret_cast<LaneMask>(v) & 0x7fffffff);
}

Lanes Radius(const OrientedBox& box, const Directions& d) {
    return (box.half.x * Abs(Dot(box.axis[0], d)) + box.half.y * Abs(Dot(box.axis[1], d))) +
           box.half.z * Abs(Dot(box.axis[2], d));
}

// The cross of `edge` with each of the three, as glm::cross works it out; the fourth lane is no direction.
Directions Crosses(const Vec3& edge, const Vec3 (&others)[3]) {
    const Lanes x{others[0].x, others[1].x, others[2].x, 0.0f};
    const Lanes y{others[0].y, others[1].y, others[2].y, 0.0f};
    const Lanes z{others[0].z, others[1].z, others[2].z, 0.0f};
    return {edge.y * z - y * edge.z, edge.z * x - z * edge.x, edge.x * y - x * edge.y};
}

// A box's three face normals, the crosses of its other two edges.
Directions FaceNormals(const OrientedBox& box) {
    const Vec3 normal[3] = {glm::cross(box.axis[1], box.axis[2]), glm::cross(box.axis[2], box.axis[0]),
                            glm::cross(box.axis[0], box.axis[1])};
    return {Lanes{normal[0].x, normal[1].x, normal[2].x, 0.0f}, Lanes{normal[0].y, normal[1].y, normal[2].y, 0.0f},
            Lanes{normal[0].z, normal[1].z, normal[2].z, 0.0f}};
}

// Whether any of the three directions separates the boxes (the fourth lane is left out). One no longer (squared)
// than its lane of `minLengthSquared` is passed over: near-parallel edges give a cross too short to trust, and the
// face normals already cover that case.
bool AnySeparates(const OrientedBox& a, const OrientedBox& b, const Vec3& offset, const Directions& d,
                  Lanes minLengthSquared) {
    const Lanes lengthSquared = (d.x * d.x + d.y * d.y) + d.z * d.z;
    const LaneMask separates =
        ~(lengthSquared <= minLengthSquared) & (Abs(Dot(offset, d)) > Radius(a, d) + Radius(b, d));
    return (separates[0] | separates[1] | separates[2]) != 0;
}

} // namespace

// Boxes turned exactly alike (the pieces of one column) share their face normals, and each cross of their edges is
// one of those normals or nothing: their own faces decide. The full test would weigh those crosses again, rounded,
// which could only tell boxes that exactly touch apart.
bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
    const Vec3 offset = b.center - a.center;
    const Lanes faces{0.0f, 0.0f, 0.0f, 0.0f};
    if (AnySeparates(a, b, offset, FaceNormals(a), faces)) return false;
    if (a.axis[0] == b.axis[0] && a.axis[1] == b.axis[1] && a.axis[2] == b.axis[2]) return true;
    if (AnySeparates(a, b, offset, FaceNormals(b), faces)) return false;
    const Lanes edgeLengthSquared{glm::dot(b.axis[0], b.axis[0]), glm::dot(b.axis[1], b.axis[1]),
                                  glm::dot(b.axis[2], b.axis[2]), 0.0f};
    for (const Vec3& edge : a.axis) {
        const Lanes minLengthSquared = glm::dot(edge, edge) * edgeLengthSquared * 1e-10f;
        if (AnySeparates(a, b, offset, Crosses(edge, b.axis), minLengthSquared)) return false;
    }
    return true;
}

} // namespace platform
