/*
 * Splits the work between two loops: Update handles the back key, clamps x, raises the speed and
 * starts the run, while FixedUpdate does the moving. GameConstants::IsPlayerMoving gates only
 * FixedUpdate, so clamp and speed ramp go on while the player is halted.
 */
#include "run/PlayerMovement.h"

#include "data/GameConstants.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"

using namespace platform;

void PlayerMovement::Awake() {
    InputController = std::make_unique<Movement>();
    transform().SetPosition(startingPos);
}

void PlayerMovement::OnEnable() {
    if (InputController) InputController->Enable();
}

void PlayerMovement::OnDisable() {
    if (InputController) InputController->Disable();
}

void PlayerMovement::Update() {
    if (InputController->Control().Action().IsPressed()) {
        GameManager::inst->ShowExitPanel();
        GameConstants::IsPlayerMoving = false;
    }
    Vec3 position = transform().Position();
    position.x = Clamp(position.x, -xLimit, xLimit);
    transform().SetPosition(position);
    // From 0 the speed reaches 20 after about 2 s; the last step may pass it slightly.
    if (playerSpeed < 20.0f) playerSpeed += 10.0f * Time::DeltaTime();
    bodySpeed = playerSpeed;
    if (glm::length(position - startingPos) >= 0.00001f && !GameConstants::LevelStarted)
        if (auto* chain = GetComponent<SnakeController>()) chain->StartMovement();
}

void PlayerMovement::FixedUpdate() {
    if (!GameConstants::IsPlayerMoving) return;
    const float step = Time::DeltaTime();
    const Vec3 forward = transform().Forward() * playerSpeed * step;
    const Vec3 vertical = transform().Up() * jumpSpeed * 5.0f * step;
    const float height = transform().Position().y;
    Vec3 move = forward;
    // moveBack wins over jump, so no vertical part is added while backing up. Otherwise climb and
    // fall run at jumpSpeed * 5, 25 units a second by default, and the last step can overshoot 4
    // or 0.
    if (moveBack)
        move = -forward;
    else if (jump && height < 4.0f)
        move = forward + vertical;
    else if (!jump && height > 0.0f)
        move = forward - vertical;
    transform().Translate(move, Space::World);
}
