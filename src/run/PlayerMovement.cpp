#include "run/PlayerMovement.h"

#include "data/GameConstants.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "run/GameManager.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

#include <cmath>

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
    if (moveBack)
        move = -forward;
    else if (jump && height < 4.0f)
        move = forward + vertical;
    else if (!jump && height > 0.0f)
        move = forward - vertical;
    transform().Translate(move, Space::World);
}

void PickupMovement::Update() {
    if (!m_stop) return;
    // Runs 0 -> l -> 0 at t units per second.
    const float travelled = std::fmod(t * Time::Now(), 2.0f * l);
    m_pingpong = travelled <= l ? travelled : 2.0f * l - travelled;
    if (m_rotation) {
        if (m_pingpong > 9.8f && !done) {
            transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
            done = true;
        } else if (m_pingpong < 0.5f && done) {
            transform().SetEulerAngles({0.0f, -90.0f, 0.0f});
            done = false;
        }
        if (Donut().CompareTag(Tag::Untagged)) {
            OnAttachedToSnake();
            m_stop = false;
            m_rotation = false;
        }
    }
    Vec3 position = transform().Position();
    position.x = posX + m_pingpong;
    transform().SetPosition(position);
}

void PickupMovement::OnAttachedToSnake() {
    Transform& donut = Donut().transform();
    donut.SetEulerAngles({90.0f, donut.EulerAngles().y, 90.0f});
    donut.Translate({0.0f, 0.5f, 0.0f}, Space::World);
}

GameObject& PickupMovement::Donut() {
    if (GetComponent<SnakeBody>()) return gameObject();
    for (int i = 0; i < transform().ChildCount(); ++i) {
        GameObject& child = transform().GetChild(i).gameObject();
        if (child.GetComponent<SnakeBody>() && !child.CompareTag(Tag::Untagged)) {
            rider_ = child;
            break;
        }
    }
    return rider_ ? *rider_ : gameObject();
}

void RotateModel::Update() {
    transform().Rotate(rotaionAngles * speed * Time::DeltaTime());
}

void RotateSprite::Update() {
    transform().Rotate({0.0f, 0.0f, speed * Time::DeltaTime()});
}
