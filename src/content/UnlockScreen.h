#pragma once
// The unlock panel's content, under `ui_unlockShape` (child 0 its title):
//   1 the target: the outline image, 0 its picture filled by the remaining fraction;
//   2 the 3D holders: 0 the shapes' models, 1 the hands' models, one child per target index;
//   3 the percentage bar: 0 the bonus window's start line, 1 its end line, 2 the percentage text;
//   4 the ad button (UnlockShape.WatchVideo), 0 its percentage text;   5 the skip button (UnlockShape.NextLevel).
// And under `ui_claimDonut` (child 0 its title): 1 the claimed picture, 2 the claim button
// (UnlockShape.ClaimReward), 3 the give-up button (UnlockShape.NextLevel with new targets).
// Adds the unlock panel's UnlockShape component with every field set but the store.

#include "platform/GameObject.h"

class GameManager;
class UnlockShape;

UnlockShape& BuildUnlockScreen(platform::GameObject& unlockPanel, platform::GameObject& claimPanel);
// Gives the unlock panel the Store component of `ui_Store`, whose owned lists a claim updates; the store panel is
// built after the unlock panel.
void ConnectUnlockStore(GameManager& manager);
