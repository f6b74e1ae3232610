#include "run/StartControl.h"

#include "data/GameConstants.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "run/PlayerMovement.h"
#include "run/SnakeController.h"

using namespace platform;

void StartControl::Update() {
    if (!GameConstants::LevelStarted) return; // the steering's own start serves the first level
    SnakeController* head = chain.Get();
    PlayerMovement* movement = steering.Get();
    // The finish stops the run with the hand far from its start; that is no start.
    if (!head || !movement || GameConstants::IsPlayerMoving || head->finishlineCrossed) {
        dragSeen_ = false;
        return;
    }
    // Only the player's drag starts the run: a level set up again in place (a skipped bonus offer, a revive)
    // moves the hand too, and must leave it waiting in the menu.
    const Input& input = Input::Get();
    if ((input.PointerHeld() || input.PointerUp()) && input.PointerDelta().x != 0.0f) dragSeen_ = true;
    if (!dragSeen_ || glm::length(head->transform().Position() - movement->startingPos) < 0.00001f) return;
    dragSeen_ = false;
    head->StartMovement();
}
