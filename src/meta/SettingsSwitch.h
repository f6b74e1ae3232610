#pragma once
// A settings switch's icon shows its first child while on and its second while off.

#include "platform/Ref.h"

void ShowSwitch(const platform::ObjectRef& icon, bool on);
