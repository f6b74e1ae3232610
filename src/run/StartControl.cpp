#include "run/StartControl.h"

#include "data/GameConstants.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "run/PlayerMovement.h"
#include "run/SnakeController.h"

using namespace platform;

void StartControl::Update() {
    if (!GameConstants::LevelStarted) return; // the steering's own start serves the first level
    SnakeController* head = chain.Get();
    PlayerMovement* movement = steering.Get();
    // The finish stops the run with the hand far from its start; that is no start.
    if (!head || !movement || GameConstants::IsPlayerMoving || head->finishlineCrossed) return;
    if (glm::length(head->transform().Position() - movement->startingPos) >= 0.00001f) head->StartMovement();
}
