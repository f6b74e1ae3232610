#pragma once
// Shakes the camera's rotation with one of three strengths; the strength decays after each application.

#include "platform/Component.h"
#include "platform/Math.h"

class CameraShake : public platform::Component {
public:
    float shakeMagnitude = 0.0f;
    platform::Quat initialRotation = platform::QuatIdentity(); // the camera's own until the first shake
    bool managedExternally = false;
    bool shake_x = true;
    bool shake_y = true;
    bool shake_z = true;
    int duration = 93; // percent kept after each application
    // The player's reduced-motion option: shakes are asked for and never felt.
    static inline bool reducedMotion = false;

    void LittleShake() { Shake(0.3f); }
    void MediumShake() { Shake(0.8f); }
    void BigShake() { Shake(1.5f); }
    void Shake(float magnitude);
    void ApplyShake();
    void ResetRotation() { initialRotation = platform::QuatIdentity(); }

    void Start() override;
    void FixedUpdate() override;
};
