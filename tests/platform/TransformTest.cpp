#include "platform/Random.h"
#include "platform/Runtime.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(TransformTest, EulerAnglesFollowTheYUpZForwardConvention) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},  // turning right about y
        {{90, 0, 0}, {0, -1, 0}}, // pitching down about x
        {{0, 0, 90}, {0, 0, 1}},  // rolling keeps forward
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}},
    };
    for (const Case& c : cases)
        ExpectNear(QuatFromEuler(c.euler) * kVecForward, c.forward);
    // z, then x, then y: a roll then a yaw moves "up" towards the yaw's right
    ExpectNear(QuatFromEuler({0, 90, 90}) * kVecUp, {0, 0, 1});
}

TEST(TransformTest, EulerAnglesRoundTripInTheZeroTo360Range) {
    const Vec3 angles[] = {{30, 200, 10}, {350, 45, 300}, {0, 0, 0}, {10, 359, 1}};
    for (const Vec3& a : angles)
        ExpectNear(EulerFromQuat(QuatFromEuler(a)), a);
    ExpectNear(EulerFromQuat(QuatFromEuler({-30, 0, 0})), {330, 0, 0});
}

TEST(TransformTest, ParentingKeepsTheWorldPoseOrTheLocalOne) {
    Runtime runtime;
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 5});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("Child");
    child.transform().SetPosition({10, 0, 7});

    child.transform().SetParent(&parent.transform());
    ExpectNear(child.transform().Position(), {10, 0, 7});
    ExpectNear(child.transform().LossyScale(), {1, 1, 1});
    ExpectNear(child.transform().LocalPosition(), {-1, 0, 0}); // 2 ahead in world is 1 to the left, halved

    GameObject& other = GameObject::Create("Other");
    other.transform().SetLocalPosition({0, 0, 1});
    other.transform().SetParent(&parent.transform(), false);
    ExpectNear(other.transform().Position(), {12, 0, 5});
    EXPECT_EQ(parent.transform().ChildCount(), 2);
    EXPECT_EQ(&parent.transform().GetChild(1), &other.transform());
    EXPECT_THROW(parent.transform().GetChild(2), std::out_of_range);
    EXPECT_THROW(parent.transform().SetParent(&child.transform()), std::invalid_argument);

    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().Position(), {10, 0, 7});
    EXPECT_EQ(parent.transform().ChildCount(), 1);
}

TEST(TransformTest, TranslateAndRotateUseTheObjectsOwnAxes) {
    Runtime runtime;
    Transform& t = GameObject::Create("Mover").transform();
    t.SetEulerAngles({0, 90, 0});
    t.Translate({0, 0, 2});
    ExpectNear(t.Position(), {2, 0, 0});
    t.Translate({0, 0, 2}, Space::World);
    ExpectNear(t.Position(), {2, 0, 2});
    t.Rotate({90, 0, 0});
    ExpectNear(t.Forward(), {0, -1, 0});
    ExpectNear(t.Right(), {0, 0, -1});
}

TEST(RandomTest, IntegerRangeIsHalfOpenAndFloatRangeClosedAndSeedsRepeat) {
    RandomSource a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int value = a.Range(8, 20);
        EXPECT_EQ(value, b.Range(8, 20));
        EXPECT_GE(value, 8);
        EXPECT_LT(value, 20);
        sawLow |= value == 8;
        sawHigh |= value == 19;
        const float f = a.Range(2.0f, 6.0f);
        EXPECT_EQ(f, b.Range(2.0f, 6.0f));
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 6.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(1.5f, 1.5f), 1.5f);
}

} // namespace
} // namespace platform
