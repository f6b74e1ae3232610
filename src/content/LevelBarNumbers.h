#pragma once
// The numbers in the circles at the ends of the level bar: the level being played and the one after it.

#include "platform/Component.h"
#include "platform/Ref.h"

class LevelBarNumbers : public platform::Component {
public:
    platform::ObjectRef current, next; // each carries a text

    void Update() override;

private:
    int shown_ = 0;
};
