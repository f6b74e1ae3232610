#pragma once
// The fail panel's content, under the panel `ui_levelFail` (child 0 its title):
//   1 the revive face: 0 its label, 1 the countdown bar (0 its fill image), 2 the revive control with the
//     attention animator (0 icon, 1 the push button calling GameManager.Revive);
//   2 the game-over face: 0 its label, 1 the "Restart" button calling GameManager.Restart.
// Adds the panel's FailLevel component with every field set.

#include "platform/GameObject.h"

class FailLevel;

// The buttons call their operations on `manager`, the game manager's object.
FailLevel& BuildFailScreen(platform::GameObject& panel, platform::GameObject& manager);
