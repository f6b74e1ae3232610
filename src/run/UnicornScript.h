#pragma once
// The unicorn: its "Hit" animation bursts it and releases four donuts.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class UnicornScript : public platform::Component {
public:
    // Adds its operations to the by-name registry (buttons, clip events, scenarios).
    static void RegisterOperations();

    platform::ObjectRef UnicornRod;
    platform::ObjectRef Unicorn;
    platform::ObjectRef UnicornParticle;
    platform::ObjectRef Stick;

    // Animation events of the "Hit" clip.
    void UnicornHitEvent();
    void AnimCompletetEvent();
    static void Hit(platform::Vec3 position);
};
