#pragma once
// Spins its object about its own axes.

#include "platform/Component.h"
#include "platform/Math.h"

class RotateModel : public platform::Component {
public:
    float speed = 50.0f;
    platform::Vec3 rotaionAngles{0.0f, 0.0f, 1.0f};
    void Update() override;

private:
    // The last frame's turn: frames of equal length turn alike, so the angles are converted once.
    platform::Vec3 turnAngles_{0.0f};
    platform::Quat turn_ = platform::QuatIdentity();
    long long turnedFrame_ = -1; // the frame and clock of its last turn
    double turnedAt_ = 0.0;
};
