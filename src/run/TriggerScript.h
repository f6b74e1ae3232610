#pragma once
// A gate: decorates, fries or reshapes the piece that enters it.

#include "platform/Component.h"
#include "platform/Math.h"

class TriggerScript : public platform::Component {
public:
    platform::Vec4 burstColour{1.0f, 0.82f, 0.25f, 1.0f}; // the sparkle a piece throws passing the gate

    virtual void AddLayer(platform::GameObject& piece) = 0;
};
