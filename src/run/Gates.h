#pragma once
// The gate family: each decorates, fries or reshapes the piece that enters it.

#include "platform/Ref.h"
#include "run/TriggerScript.h"

namespace platform {
class Animator;
class ParticleEffect;
} // namespace platform

// Child index 3 adds bottom juice, 5 top juice, in the colour of donutMaterials[materialIndex].
class TriggerJuice : public TriggerScript {
public:
    int childIndex = 0;
    int materialIndex = 0;
    void AddLayer(platform::GameObject& piece) override;
};

class TriggerCream : public TriggerScript {
public:
    int creamIndex = 1;
    int materialPinkIndex = 7;
    int materialYellowIndex = 6;
    void AddLayer(platform::GameObject& piece) override;
};

// Child index 1 bunties, 2 nuts, 3 strawberry, 4 sprinkles, 5 cherry, 6 kiwi, 7 pineapple.
class TriggerToppings : public TriggerScript {
public:
    int childIndex = 1;
    void AddLayer(platform::GameObject& piece) override;
};

class TriggerPlate : public TriggerScript {
public:
    platform::ObjectRef Plates;
    platform::Ref<platform::Animator> plateAnim;
    void AddLayer(platform::GameObject& piece) override;
};

class TriggerFry : public TriggerScript {
public:
    platform::Ref<platform::ParticleEffect> SmokeBurst;
    void AddLayer(platform::GameObject& piece) override;
};

class TriggerShapeChange : public TriggerScript {
public:
    int shapeIndex = 1;
    platform::Ref<platform::ParticleEffect> shapeParticle;
    void AddLayer(platform::GameObject& piece) override;
};
