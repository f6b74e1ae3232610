#pragma once
// The screen canvas of the game scene: the level menu, the coin counter, the power-up indicators and every panel
// the game manager opens, with the child orders the game reads:
//   ui_coin: 0 icon, 1 the coin text.       ui_levelMenu: 0 bar (0 its fill image), 1 the level text.
//   ui_magnetButton: 0 icon, 1 the free look, 2 label, 3 the ad look.
//   hapticImage, soundImage, musicImage: 0 shown while on, 1 while off.
//   ui_dailyRewardPanel sits under a holder the game shows at every level.
// Panels of the between-run screens are titled placeholders carrying the buttons their flows use.

#include "platform/GameObject.h"

class GameManager;
class SnakeController;

// Builds the canvas and sets every screen field of `manager` and the fps meter of `chain`; buttons
// call operations on `manager`'s and `chain`'s objects.
platform::GameObject& BuildScreens(GameManager& manager, SnakeController& chain, bool showFrameRate = false);
