/*
 * Hands each zone event's multiplier to the win screen as a factor and a colour, which the
 * screen's Update applies while the pointer is not stopped.
 */
#include "meta/WinPointerCurved.h"

#include "meta/WinMultiplier.h"
#include "platform/Operations.h"

void WinPointerCurved::Muptiplier(int a) {
    WinMultiplier* panel = _Pannel.Get();
    if (!panel) return;
    panel->multiplyVal = a;
    panel->textColor = WinMultiplier::ZoneColour(a);
}

// The zone events of the pointer's swing.
void WinPointerCurved::RegisterOperations() {
    platform::Operations::For<WinPointerCurved>("WinPointerCurved")
        .Add("Muptiplier", &WinPointerCurved::Muptiplier, {"zone"});
}
