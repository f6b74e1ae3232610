#pragma once
// The level menu's start control. The steering starts the run by itself only on the first level of a process;
// on every later level this control does it, the same way: as soon as the player's drag has moved the hand off
// its start, so the hand and its donut set off together.

#include "platform/Component.h"
#include "platform/Ref.h"

class PlayerMovement;
class SnakeController;

class StartControl : public platform::Component {
public:
    platform::Ref<SnakeController> chain;
    platform::Ref<PlayerMovement> steering;

    void Update() override;

private:
    bool dragSeen_ = false; // a drag since the level menu showed
};
