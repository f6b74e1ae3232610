/*
 * Drives a camera with CameraFollow and CameraShake attached and checks where it ends up after
 * whole frames or single hand-called steps. The fixture aims the follow at one target, and its
 * tests first let the runtime run so that the initial undamped step is over and later movement is
 * the eased kind. From there they move the target or camera, or change settings, and compare the
 * result with worked values. The shake tests build their own runtime and camera.
 */
#include "camera/CameraFollow.h"
#include "camera/CameraShake.h"
#include "data/GameConstants.h"
#include "platform/Runtime.h"
#include "platform/graphics/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;

// Members are built in declaration order, so the runtime is already there when the two objects are
// created.
struct CameraRigTest : ::testing::Test {
    Runtime runtime;
    GameObject& cameraObject = GameObject::Create("Main Camera");
    GameObject& target = GameObject::Create("Hand");
    CameraFollow* follow = nullptr;
    CameraShake* shake = nullptr;

    void SetUp() override {
        cameraObject.SetTag(kMainCameraTag);
        cameraObject.AddComponent<Camera>();
        shake = &cameraObject.AddComponent<CameraShake>();
        follow = &cameraObject.AddComponent<CameraFollow>();
        follow->SetTargets(&target, &target);
        follow->followTargetsCenter = false;
        follow->laziness = 15.0f;
        follow->minDistance = 6.0f;
        follow->generalOffset = {0.0f, 13.0f, -9.0f};
    }
};

TEST_F(CameraRigTest, RunModeCoversAFifteenthOfTheWayPerStepAtThirtyDegreesPitch) {
    runtime.Frame(); // Start
    runtime.RunFrames(3);
    // After the undamped first step the camera sits where it should be; move the target 15 ahead.
    const Vec3 before = cameraObject.transform().Position();
    target.transform().SetPosition({0.0f, 0.0f, 15.0f});
    follow->FixedUpdate();
    // One step covers 1/laziness of the gap: a target 15 further on, with laziness 15, moves the
    // camera by 1.
    EXPECT_NEAR(cameraObject.transform().Position().z - before.z, 1.0f, 1e-4f);
    EXPECT_NEAR(cameraObject.transform().EulerAngles().x, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cameraObject.transform().Position().x, 0.0f);
}

TEST_F(CameraRigTest, XIsNudgedOffAnythingButZeroAndTheOffsetXServesOnlyTheFirstStep) {
    runtime.RunFrames(4); // past the undamped first step
    cameraObject.transform().SetPosition({3.0f, 13.0f, -15.0f});
    follow->FixedUpdate();
    // The 0.001 nudge comes off first, then a fifteenth of the rest: 2.999 * 14/15 is about 2.799.
    // The camera was put at its resting y and z, so only x has a way to go.
    EXPECT_NEAR(cameraObject.transform().Position().x, 2.999f * (14.0f / 15.0f), 1e-4f);
    const float x = cameraObject.transform().Position().x;
    // If the offset still pulled, x would now climb towards 40 instead of falling further towards
    // 0.
    follow->generalOffset.x = 40.0f;
    follow->FixedUpdate();
    EXPECT_LT(cameraObject.transform().Position().x, x);
}

TEST_F(CameraRigTest, EndViewHoldsAtTimeZeroAndJumpsOnceTheTimeReachesTheLaziness) {
    runtime.RunFrames(4);
    follow->endView = true;
    follow->timeCount = 0.0f;
    const Vec3 before = cameraObject.transform().Position();
    target.transform().SetPosition({0.0f, 0.0f, 50.0f});
    follow->FixedUpdate();
    EXPECT_EQ(cameraObject.transform().Position(), before);
    follow->timeCount = follow->laziness;
    follow->FixedUpdate();
    EXPECT_NEAR(cameraObject.transform().Position().x, 20.0f, 1e-4f);
    // Distance and offset both count backwards from the target: 50 - 6 - 9 = 35. The 20 in x
    // belongs to the end view, as generalOffset.x is 0 here.
    EXPECT_NEAR(cameraObject.transform().Position().z, 50.0f - 6.0f - 9.0f, 1e-4f);
}

// As in the game: the camera looks at its targets and manages the shake, which otherwise sets its own rotation.
TEST_F(CameraRigTest, ACameraAtRestKeepsItsStampUntilItsTargetMovesAndFollowsItsFieldOfView) {
    follow->followTargetsCenter = true;
    runtime.RunSeconds(20.0); // long enough for the eased approach to settle on its last bits
    ASSERT_TRUE(shake->managedExternally);
    const Transform& at = cameraObject.transform();
    const std::uint64_t settled = at.ChangeStamp();
    const Vec3 position = at.Position();
    runtime.RunFrames(10);
    EXPECT_EQ(at.ChangeStamp(), settled);
    EXPECT_TRUE(at.Position() == position);
    target.transform().SetPosition({0.0f, 0.0f, 2.0f});
    runtime.RunFrames(2);
    EXPECT_GT(at.ChangeStamp(), settled);
    EXPECT_GT(at.Position().z, position.z);

    cameraObject.GetComponent<Camera>()->fieldOfView = 40.0f;
    runtime.RunFrames(2);
    // Exact equality, so the component must reach the same float as this half-angle expression: 40
    // degrees gives tan(20 degrees), about 0.364.
    EXPECT_EQ(follow->tanFieldOfView, std::tan(40.0f * 0.017453292f * 0.5f));
}

TEST(CameraShakeTest, AnUnmanagedShakeKeepsTheSetUpRotationBeforeTheFirstShake) {
    Runtime runtime;
    GameObject& camera = GameObject::Create("Camera");
    camera.transform().SetEulerAngles({30.0f, 0.0f, 0.0f});
    camera.AddComponent<CameraShake>();
    runtime.RunSeconds(0.1);
    EXPECT_NEAR(camera.transform().EulerAngles().x, 30.0f, 1e-3f);
}

TEST(CameraShakeTest, StrengthsAndTheirDecay) {
    Runtime runtime;
    GameObject& camera = GameObject::Create("Camera");
    CameraShake& shake = camera.AddComponent<CameraShake>();
    shake.managedExternally = true;
    // Each count is the number of ApplyShake calls until the magnitude is 0.01 or less; a little
    // shake starts at 0.3 and takes 47. Changing a starting strength or the decay can shift these
    // counts.
    const std::pair<void (CameraShake::*)(), int> cases[] = {{&CameraShake::BigShake, 70},
                                                             {&CameraShake::LittleShake, 47}};
    for (const auto& [start, applications] : cases) {
        (shake.*start)();
        int applied = 0;
        while (shake.shakeMagnitude > 0.01f) {
            shake.ApplyShake();
            ++applied;
        }
        EXPECT_EQ(applied, applications);
    }
    shake.MediumShake();
    EXPECT_FLOAT_EQ(shake.shakeMagnitude, 0.8f);
    shake.LittleShake();
    shake.ApplyShake();
    const Quat disturbed = camera.transform().Rotation();
    shake.LittleShake(); // a new shake captures the rotation already disturbed
    EXPECT_FLOAT_EQ(shake.shakeMagnitude, 0.3f);
    EXPECT_EQ(shake.initialRotation, disturbed);
}

} // namespace
