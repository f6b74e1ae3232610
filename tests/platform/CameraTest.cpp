/*
 * Checks the camera's mapping between world and screen, and how the main camera is found. The
 * fixture places one tagged, tilted camera; the tests send points through it in both directions
 * and compare the results with each other, with simple geometry and with the camera's own
 * matrices. Screen points are in pixels from the bottom left, with the distance along the view as
 * z, on a screen of 540 by 960.
 */
#include "platform/graphics/Camera.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Compares each component by itself, so a failure shows which axis is off.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The game's camera: behind and above the track, pitched down 30 degrees.
Camera& MakeGameCamera() {
    GameObject& object = GameObject::Create("Main Camera");
    object.SetTag(kMainCameraTag);
    object.transform().SetPosition({2.0f, 13.0f, -9.0f});
    object.transform().SetEulerAngles({30.0f, 0.0f, 0.0f});
    return object.AddComponent<Camera>();
}

struct CameraTest : ::testing::Test {
    // Declared before the camera, whose object is created while the runtime exists.
    Runtime runtime;
    Camera& camera = MakeGameCamera();
};

TEST_F(CameraTest, PointStraightAheadLandsInTheScreenCentreAtItsDistance) {
    const Vec3 ahead = camera.transform().Position() + camera.transform().Forward() * 20.0f;
    ExpectNear(camera.WorldToScreenPoint(ahead), {270.0f, 480.0f, 20.0f}, 1e-3f);

    const Ray ray = camera.ScreenPointToRay({270.0f, 480.0f, 0.0f});
    ExpectNear(ray.direction, camera.transform().Forward(), 1e-5f);
    // The ray starts on the near plane, not at the camera itself; straight ahead, that is nearClip
    // along the view.
    ExpectNear(ray.origin, camera.transform().Position() + ray.direction * camera.nearClip, 1e-5f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripAndKeepTheScreenOrientation) {
    const Vec3 screenPoints[] = {{0.0f, 0.0f, 9.0f}, {540.0f, 960.0f, 30.0f}, {100.0f, 700.0f, 12.5f}};
    for (const Vec3& screen : screenPoints) {
        const Vec3 world = camera.ScreenToWorldPoint(screen);
        ExpectNear(camera.WorldToScreenPoint(world), screen, 1e-2f);
        const Ray ray = camera.ScreenPointToRay(screen);
        // Going along the ray by the distance from its origin to the point must land on that
        // point, so the ray and the point mapping agree away from the centre too.
        ExpectNear(ray.GetPoint(glm::length(world - ray.origin)), world, 1e-3f);
    }
    // Bottom-left is left of and below the top-right corner, seen from a camera looking along +z.
    const Vec3 bottomLeft = camera.ScreenToWorldPoint({0.0f, 0.0f, 10.0f});
    const Vec3 topRight = camera.ScreenToWorldPoint({540.0f, 960.0f, 10.0f});
    EXPECT_LT(bottomLeft.x, topRight.x);
    EXPECT_LT(bottomLeft.y, topRight.y);
    // The visible height at depth d is 2 d tan(fov / 2).
    const Vec3 top = camera.ScreenToWorldPoint({270.0f, 960.0f, 10.0f});
    const Vec3 bottom = camera.ScreenToWorldPoint({270.0f, 0.0f, 10.0f});
    // The expected height is 20 * tan(30°), about 11.55, which fits a vertical field of view of 60
    // degrees.
    EXPECT_NEAR(glm::length(top - bottom), 2.0f * 10.0f * std::tan(glm::radians(30.0f)), 1e-3f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    // This camera is enabled but untagged, so it must not step in when the tagged one is disabled
    // or inactive.
    GameObject::Create("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &camera);
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    camera.SetEnabled(true);
    camera.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    camera.gameObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), &camera);
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithTheScreenMapping) {
    const Vec3 world = camera.ScreenToWorldPoint({400.0f, 200.0f, 25.0f});
    const glm::vec4 clip = camera.ProjectionMatrix() * camera.WorldToCameraMatrix() * glm::vec4(world, 1.0f);
    // Dividing by w gives coordinates from -1 to 1, which are then scaled to pixels: x = 400 of
    // 540 corresponds to about 0.481, and y = 200 of 960 to about -0.583.
    const float ndcX = clip.x / clip.w;
    const float ndcY = clip.y / clip.w;
    EXPECT_NEAR((ndcX + 1.0f) * 0.5f * static_cast<float>(Screen::Width()), 400.0f, 1e-2f);
    EXPECT_NEAR((ndcY + 1.0f) * 0.5f * static_cast<float>(Screen::Height()), 200.0f, 1e-2f);
}

} // namespace
} // namespace platform
