#pragma once
// The one pool of price pop-ups, kept across scene loads. A pop-up is free while it is inactive.

#include "platform/Component.h"
#include "platform/PersistentSlot.h"
#include "platform/Ref.h"
#include "platform/Template.h"

#include <vector>

class ObjectPool : public platform::Component {
public:
    static inline platform::PersistentSlot<ObjectPool> SharedInstance;

    std::vector<platform::ObjectRef> pooledObjects;
    platform::TemplateRef objectToPool; // an object whose child 0 carries a text label
    int amountToPool = 0;

    void PoolObjects();
    // The first free pop-up among the first amountToPool, or null.
    platform::GameObject* GetPooledObject() const;

    void Awake() override;
};
