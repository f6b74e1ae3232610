#pragma once
// Spins its object about its own axes.

#include "platform/Component.h"
#include "platform/Math.h"

class RotateModel : public platform::Component {
public:
    float speed = 50.0f;
    platform::Vec3 rotaionAngles{0.0f, 0.0f, 1.0f};
    void Update() override;
};
