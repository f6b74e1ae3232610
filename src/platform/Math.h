#pragma once
// Vector and rotation types of the engine: glm, with y up, z forward and x right.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr Vec3 kVecZero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVecOne{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 kVecUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kVecRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVecForward{0.0f, 0.0f, 1.0f};

inline Quat QuatIdentity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Euler angles in degrees, applied about z, then x, then y.
Quat QuatFromEuler(const Vec3& degrees);
// The inverse of QuatFromEuler, each angle in [0, 360).
Vec3 EulerFromQuat(const Quat& rotation);
Quat AngleAxis(float degrees, const Vec3& axis);
// The rotation that turns forward (z) towards `forward`, keeping `up` as near as it can.
Quat LookRotation(const Vec3& forward, const Vec3& up = kVecUp);

inline float Clamp(float value, float low, float high) {
    return std::clamp(value, low, high);
}
inline float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}
inline float Lerp(float from, float to, float t) {
    return from + (to - from) * Clamp01(t);
}
inline Vec3 Lerp(const Vec3& from, const Vec3& to, float t) {
    return from + (to - from) * Clamp01(t);
}
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);

} // namespace platform
