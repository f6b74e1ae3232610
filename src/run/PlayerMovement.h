#pragma once
// Moves the chain head: forward at the run speed, up and down over drops, back for a moment after a hit;
// keeps it within the track's width, watches the back key and starts the run on the first move.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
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

// A loose donut that walks from side to side and turns at the ends of its walk. It sits on the donut itself or
// on a walker object the donut rides on (its child carrying a SnakeBody), which keeps walking whatever donut a
// level load puts in its place.
class PickupMovement : public platform::Component {
public:
    float t = 10.0f;
    float l = 10.0f;
    float posX = -5.0f;
    bool m_stop = false;
    bool m_rotation = false;
    float m_pingpong = 0.0f;
    bool done = false;

    void OnAttachedToSnake();
    void Update() override;

private:
    // The donut that walks: the rider now on the walker, else the last one seen (it keeps its handle once it
    // has left for the chain), else this object.
    platform::GameObject& Donut();
    platform::ObjectRef rider_;
};

// Spins its object about its own axes.
class RotateModel : public platform::Component {
public:
    float speed = 50.0f;
    platform::Vec3 rotaionAngles{0.0f, 0.0f, 1.0f};
    void Update() override;
};

// Spins its object about its own forward axis.
class RotateSprite : public platform::Component {
public:
    float speed = 50.0f;
    void Update() override;
};
