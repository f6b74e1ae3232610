/*
 * Maps points between world and screen for a perspective camera, and keeps the list of enabled
 * cameras from which the main one is picked. OnEnable and OnDisable maintain that list, and Main
 * walks it in order. Both directions of mapping use the same field of view and Aspect, so
 * ScreenToWorldPoint undoes WorldToScreenPoint except almost level with the camera plane.
 */
#include "platform/graphics/Camera.h"

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/StaticReset.h"
#include "platform/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {
// Enabled cameras in the order they were enabled; few, so a plain list.
std::vector<Handle>& EnabledCameras() {
    static std::vector<Handle> cameras;
    return cameras;
}
const StaticReset resetCameras([] { EnabledCameras().clear(); });

// Keeps a point on the camera plane from dividing by zero.
constexpr float kMinDepth = 1e-6f;

float TanHalfFieldOfView(float fieldOfView) {
    return std::tan(glm::radians(fieldOfView) * 0.5f);
}
} // namespace

Camera* Camera::Main() {
    for (const Handle handle : EnabledCameras()) {
        auto* camera = static_cast<Camera*>(World::current->ResolveComponent(handle));
        // A handle that resolves to null is skipped. The earliest enabled match wins; a camera
        // disabled and enabled again goes to the back of the list.
        if (camera && camera->IsActiveAndEnabled() && camera->gameObject().CompareTag(kMainCameraTag)) return camera;
    }
    return nullptr;
}

void Camera::OnEnable() {
    std::vector<Handle>& cameras = EnabledCameras();
    if (std::find(cameras.begin(), cameras.end(), GetHandle()) == cameras.end()) cameras.push_back(GetHandle());
}

void Camera::OnDisable() {
    std::erase(EnabledCameras(), GetHandle());
}

float Camera::Aspect() const {
    return static_cast<float>(Screen::Width()) / static_cast<float>(std::max(Screen::Height(), 1));
}

// The result is not normalised: its z stays 1, so scaling it by a depth lands at that depth. With
// a 60 degree field of view on a 1920 by 1080 screen, (1440, 540) has ndc (0.5, 0) and gives about
// (0.513, 0, 1).
Vec3 Camera::ScreenDirection(const Vec3& screen) const {
    const float tanHalf = TanHalfFieldOfView(fieldOfView);
    const float ndcX = screen.x / static_cast<float>(Screen::Width()) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(Screen::Height()) * 2.0f - 1.0f;
    return {ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1.0f};
}

Camera::Eye Camera::CurrentEye() const {
    const Transform& at = transform();
    return {at.Position(), at.Rotation()};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return WorldToScreenPoint(world, CurrentEye());
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, const Eye& eye) const {
    const Vec3 local = glm::inverse(eye.rotation) * (world - eye.position);
    // The sign is kept, and the z returned below is the unclamped local.z. Behind the camera the
    // negative depth mirrors x and y, so callers must check z before using them.
    const float depth = std::abs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
    const float tanHalf = TanHalfFieldOfView(fieldOfView);
    const float ndcX = local.x / (depth * tanHalf * Aspect());
    const float ndcY = local.y / (depth * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(Screen::Width()),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(Screen::Height()), local.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ScreenToWorldPoint(screen, CurrentEye());
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen, const Eye& eye) const {
    return eye.position + eye.rotation * (ScreenDirection(screen) * screen.z);
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    const Transform& at = transform();
    const Vec3 direction = at.Rotation() * ScreenDirection(screen);
    // The origin needs the direction before it is normalised: only with its z at 1 does nearClip
    // reach the near plane away from the screen centre.
    return {at.Position() + direction * nearClip, glm::normalize(direction)};
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& at = transform();
    // Scale is left out, so a scaled object does not distort the view.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), at.Position()) * glm::mat4_cast(at.Rotation());
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClip, farClip);
}

} // namespace platform
