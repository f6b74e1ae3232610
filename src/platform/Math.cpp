#include "platform/Math.h"

#include <cmath>

namespace platform {
namespace {

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    if (wrapped >= 359.9995f) wrapped = 0.0f;
    return wrapped;
}

// AngleAxis about a unit axis, which normalizing would leave as it is. A zero angle of either sign needs no sine
// or cosine: they are that zero and 1. The numbers are the very ones AngleAxis gives; Euler turns about one
// axis, the common case, skip two thirds of the work. Inlined, so each call sees its axis: a product with an
// axis component of 1 then folds away, which changes no bit (x * 1 is x for every float).
[[gnu::always_inline]] inline Quat TurnAbout(float degrees, const Vec3& unitAxis) {
    const float radians = glm::radians(degrees);
    if (radians == 0.0f) return Quat(1.0f, unitAxis * (radians * 0.5f));
    return glm::angleAxis(radians, unitAxis);
}

} // namespace

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kVecUp : kVecRight, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat QuatFromEuler(const Vec3& degrees) {
    return TurnAbout(degrees.y, kVecUp) * TurnAbout(degrees.x, kVecRight) * TurnAbout(degrees.z, kVecForward);
}

Vec3 EulerFromQuat(const Quat& rotation) {
    // glm matrices are column-major: m[column][row]. The matrix is Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 delta = target - current;
    const float distance = glm::length(delta);
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta / distance * maxDistance;
}

} // namespace platform
