#pragma once
// The win screen's content inside its panel: the multiplier scale, the swinging pointer, the plain and the
// multiplied amount and the stop, rewarded and plain controls. Child orders the screen reads:
//   the multiplied amount's row: 0 where the rewarded cash icons start, 1 the multiplied amount;
//   the row's parent: the plain amount (where the plain icons start), then the row; the plain icons fly in it.

#include "platform/GameObject.h"

// Adds the screen's component and content to `panel`, the win screen the game manager opens.
void BuildWinScreen(platform::GameObject& panel);
