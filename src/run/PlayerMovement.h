#pragma once
// Moves the chain head: forward at the run speed, up and down over drops, back for a moment after a hit;
// keeps it within the track's width, watches the back key and starts the run on the first move.

#include "platform/Component.h"
#include "platform/Math.h"
#include "run/Movement.h"

#include <memory>

class PlayerMovement : public platform::Component {
public:
    std::unique_ptr<Movement> InputController;
    platform::Vec3 startingPos{0.0f};
    float xLimit = 5.0f;
    float playerSpeed = 20.0f;
    float bodySpeed = 20.0f;
    bool jump = false;
    bool moveBack = false;
    float jumpSpeed = 5.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
};
