#include "meta/WinPointerCurved.h"

#include "meta/WinMultiplier.h"

void WinPointerCurved::Muptiplier(int a) {
    WinMultiplier* panel = _Pannel.Get();
    if (!panel) return;
    panel->multiplyVal = a;
    panel->textColor = WinMultiplier::ZoneColour(a);
}
