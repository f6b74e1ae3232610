#include "camera/CameraShake.h"

#include "platform/Random.h"
#include "platform/Transform.h"

using platform::Random;

void CameraShake::Shake(float magnitude) {
    initialRotation = transform().Rotation();
    shakeMagnitude = reducedMotion ? 0.0f : magnitude;
}

void CameraShake::ApplyShake() {
    if (shakeMagnitude <= 0.01f) return;
    auto angle = [this](bool on) { return on ? Random::Range(-shakeMagnitude, shakeMagnitude) : 0.0f; };
    const platform::Vec3 jolt{angle(shake_x), angle(shake_y), angle(shake_z)};
    transform().SetRotation(transform().Rotation() * platform::QuatFromEuler(jolt));
    shakeMagnitude *= static_cast<float>(duration) / 100.0f;
}

// Before any shake the camera keeps the rotation it was set up with.
void CameraShake::Start() {
    initialRotation = transform().Rotation();
}

void CameraShake::FixedUpdate() {
    if (managedExternally) return;
    transform().SetRotationIfTurned(initialRotation); // at rest the camera keeps its stamp
    ApplyShake();
}
