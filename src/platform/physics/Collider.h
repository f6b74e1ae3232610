#pragma once
// The volume of an object that takes part in contacts. A contact needs at least one trigger and at least one
// side with a rigid body; the game handles contacts in OnTriggerEnter/Exit and never in a solid response.
// Changes go through setters so that the contact pass only looks again at colliders that changed.

#include "platform/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/OrientedBox.h"

#include <cstdint>

namespace platform {

class Rigidbody;

class Collider : public Component {
public:
    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool isTrigger);

    // The shape in the object's local space.
    virtual BoxShape Shape() const = 0;
    OrientedBox WorldBox() const;
    Bounds WorldBounds() const { return WorldBox().WorldBounds(); }
    // The rigid body on this object or, failing that, on the nearest ancestor.
    Rigidbody* attachedRigidbody() const;

protected:
    explicit Collider(bool isTrigger) : isTrigger_(isTrigger) {}
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;
    // Tells the contact pass to read this collider again on its next step.
    void Changed();

private:
    friend class ContactPass;
    static constexpr std::uint32_t kUnregistered = UINT32_MAX;
    bool isTrigger_;
    std::uint32_t record_ = kUnregistered; // the contact pass's record of this collider
};

} // namespace platform
