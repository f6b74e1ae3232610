#pragma once
// What a front end reads of the running game: the conductor, the chain, the hand, and the states a run goes
// through. Every read tolerates a scene that is not (yet) the game scene.

#include "app/Scenario.h"

#include <string>

class GameManager;
class SnakeController;
class PlayerMovement;

namespace platform {
class DragTranslate;
class GameObject;
} // namespace platform

namespace GameWatch {

GameManager* Manager();
SnakeController* Chain();
PlayerMovement* Hand();
platform::DragTranslate* Finger();

bool IsRunning();
bool FinishCrossed();
bool IsFailed();
bool IsWinScreen();
bool IsMenu();
bool Holds(UntilCondition condition);

// The first object along a path of names from a root ("Canvas/LevelMenu/StoreButton"), inactive ones included.
platform::GameObject* FindByPath(const std::string& path);

} // namespace GameWatch
