#pragma once
// The point the camera looks at during the run, riding a little ahead of the hand. Once the chain is being fed to
// a big character, it glides to the character's mouth, so the camera turns to the feeding while it goes on
// rather than after the last piece; the next level set-up brings it back ahead of the hand.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class SnakeController;

class LookAheadPoint : public platform::Component {
public:
    platform::Ref<SnakeController> chain;
    platform::Vec3 home{0.0f}; // its place ahead of the hand
    float glideRate = 4.0f;    // share of the remaining way made per second

    // Gliding to, or standing at, the mouth: the camera's lens may close in on it.
    bool AtReceiver() const { return gliding_; }
    void Update() override;

private:
    bool gliding_ = false;
};
