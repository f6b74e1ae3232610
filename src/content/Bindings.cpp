#include "content/Bindings.h"

#include "content/DisplayOptions.h"
#include "meta/BonusLevel.h"
#include "meta/SoundManager.h"
#include "meta/Store.h"
#include "meta/UnlockShape.h"
#include "meta/WinMultiplier.h"
#include "meta/WinPointerCurved.h"
#include "run/GameManager.h"
#include "run/LevelGenerator.h"
#include "run/SnakeController.h"
#include "run/UnicornScript.h"
#include "services/Data.h"

// Each class names its own operations, with their arguments, in its own file.
void RegisterOperations() {
    GameManager::RegisterOperations();
    LevelGenerator::RegisterOperations();
    SnakeController::RegisterOperations();
    UnicornScript::RegisterOperations();
    WinMultiplier::RegisterOperations();
    WinPointerCurved::RegisterOperations();
    BonusLevel::RegisterOperations();
    Store::RegisterOperations();
    UnlockShape::RegisterOperations();
    SoundManager::RegisterOperations();
    Data::RegisterOperations();
    DisplayOptions::RegisterOperations();
}
