#pragma once
// A perspective camera looking along its object's forward (z), y up, x right. Screen points are in pixels from
// the bottom-left corner of the screen (platform::Screen), with z the depth in world units along the camera's
// forward. The main camera is the first enabled camera on an active object tagged "MainCamera".

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/graphics/Ray.h"

#include <string_view>

namespace platform {

inline constexpr std::string_view kMainCameraTag = "MainCamera";

class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, in degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    // The background pales from the top of the screen to its bottom, and far things fade into it.
    bool skyGradient = false;

    static Camera* Main();

    // The camera's world pose, read once for several points mapped in a row: each read of a pose costs a look
    // at the transform's stamps.
    struct Eye {
        Vec3 position;
        Quat rotation;
    };

    float Aspect() const; // screen width / height
    Eye CurrentEye() const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world, const Eye& eye) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen, const Eye& eye) const;
    // From the near plane through the screen point (its z is not used).
    Ray ScreenPointToRay(const Vec3& screen) const;

    // For the renderer: world to camera space (x right, y up, z forward), and camera space to clip space with
    // depth in [-1, 1].
    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera space offset of the screen point at depth 1.
    Vec3 ScreenDirection(const Vec3& screen) const;
};

} // namespace platform
