#pragma once
// The magnet's pull area: rides with the hand and collects the loose donuts it touches (its collider is
// enabled only while the magnet runs).

#include "platform/Component.h"
#include "platform/Ref.h"

class SnakeController;

class MagnetScript : public platform::Component {
public:
    platform::ObjectRef Snake; // the chain head
    platform::Ref<SnakeController> Player;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(platform::Collider& other) override;
};
