#pragma once
// A gate: decorates, fries or reshapes the piece that enters it.

#include "platform/Component.h"

class TriggerScript : public platform::Component {
public:
    virtual void AddLayer(platform::GameObject& piece) = 0;
};
