#pragma once
// A loose donut that walks from side to side and turns at the ends of its walk. It sits on the donut itself or
// on a walker object the donut rides on (its child carrying a SnakeBody), which keeps walking whatever donut a
// level load puts in its place.

#include "platform/Component.h"
#include "platform/Ref.h"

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
