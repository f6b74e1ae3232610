#include "platform/Math.h"

#include <gtest/gtest.h>

#include <cstring>

namespace platform {
namespace {

// QuatFromEuler takes shortcuts for unit axes and zero angles; they must give the very bits of the turns it
// stands for, zeros' signs included, as tweens and saved rotations build on them.
TEST(MathTest, EulerAnglesGiveExactlyTheProductOfTheirThreeTurns) {
    const Vec3 angles[] = {
        {0.0f, 0.0f, 0.0f},   {-0.0f, -0.0f, -0.0f},  {0.0f, 360.0f, 0.0f},    {-360.0f, 0.0f, 0.0f},
        {0.0f, -0.0f, 45.0f}, {30.0f, 200.0f, 10.0f}, {1e-30f, 0.0f, -1e-30f}, {0.0f, 123.456f, 0.0f},
        {-90.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -720.5f},  {350.0f, 45.0f, 300.0f}, {0.0f, 1e6f, 0.0f},
    };
    for (const Vec3& a : angles) {
        const Quat expected = AngleAxis(a.y, kVecUp) * AngleAxis(a.x, kVecRight) * AngleAxis(a.z, kVecForward);
        const Quat actual = QuatFromEuler(a);
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << a.x << " " << a.y << " " << a.z;
    }
}

} // namespace
} // namespace platform
