// SnakeController: the chain's part of a revive after a fail.

#include "data/GameConstants.h"
#include "platform/physics/Collider.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

using namespace platform;

// Puts the chain back into play: dragging returns at once, the hand moves 4 units forward and gets
// a starting donut if its first child is none. Movement and the collider follow a second later.
Sequence SnakeController::Revive() {
    SetDragEnabled(true);
    transform().Translate({0.0f, 0.0f, 4.0f}, Space::World);
    if (!Name::Contains(transform().GetChild(0).gameObject().Name(), "Dounut_"))
        GameManager::inst->PlaceStartingDonut();
    co_await Wait(1.0f);
    GameConstants::IsPlayerMoving = true;
    if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(true);
}
