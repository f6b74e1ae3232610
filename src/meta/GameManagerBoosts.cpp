// GameManager: the boost buttons of the level menu.

#include "run/GameManager.h"

// The boost buttons keep the look the scene gives them until the boost screen chooses coin or ad faces.
void GameManager::UpdateBoostButtonUI() {}
