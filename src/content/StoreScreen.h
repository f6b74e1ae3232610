#pragma once
// The store panel's content and its Store component, with the child orders the store reads:
//   each item: 0 selection mark, 1 picture, 2 lock mark; six items under each of shapeItems and handItems.
//   CashButton: 0 the price text.   Each 3D holder: one child per item.
// The shape and hand tabs carry their tab marks as child 1; the use-now panel and the tutorial overlay lie on
// top of the rest and block clicks to what is under them.

#include "platform/GameObject.h"

// Fills `panel` (a titled, inactive panel) and adds the Store component to it; the close controls call HideStore
// on `manager`, the game manager's object.
void BuildStoreScreen(platform::GameObject& panel, platform::GameObject& manager);
