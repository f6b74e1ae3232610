#pragma once
// On the win screen's swinging pointer: the swing's animation events tell it each zone the pointer enters, and
// it passes the zone's multiplier and colour on to the screen.

#include "platform/Component.h"
#include "platform/Ref.h"

class WinMultiplier;

class WinPointerCurved : public platform::Component {
public:
    // Adds its operations to the by-name registry (buttons, clip events, scenarios).
    static void RegisterOperations();

    platform::Ref<WinMultiplier> _Pannel;

    void Muptiplier(int a);
};
