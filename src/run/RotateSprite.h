#pragma once
// Spins its object about its own forward axis.

#include "platform/Component.h"

class RotateSprite : public platform::Component {
public:
    float speed = 50.0f;
    void Update() override;
};
