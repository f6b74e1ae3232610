#pragma once
// The physics step after every FixedUpdate: moves the rigid bodies, then finds the trigger contacts that
// began or ended and tells both sides, OnTriggerExit calls first, then OnTriggerEnter, each in a fixed order.
//
// A contact is a pair of enabled colliders on active objects, at least one a trigger and at least one with a
// rigid body on its object or above it; two colliders of one body never meet. Begin is reported on the first
// step on which the boxes overlap (touching counts), end on the first on which they do not. A pair that ends
// because a collider was disabled, deactivated or destroyed ends without a call.

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/RuntimeSystem.h"
#include "platform/physics/ContactPass.h"

#include <cstddef>
#include <vector>

namespace platform {

class Collider;
class Component;
class Rigidbody;

class Physics final : public RuntimeSystem {
public:
    // The running one; Instance() throws std::logic_error when there is none.
    static Physics& Instance();
    static Physics* Find();

    Vec3 gravity{0.0f, -9.81f, 0.0f};

    void AfterFixedUpdate() override { Step(); }
    void Step();
    // The contact search of a step alone: no body moves and nobody is called.
    void DetectContacts() { contacts_.Run(); }

    std::size_t ContactCount() const { return contacts_.PairCount(); }
    bool InContact(const Collider& a, const Collider& b) const { return contacts_.HasPair(a, b); }

    // Called by the components themselves.
    void Register(Collider& collider) { contacts_.Add(collider); }
    void ColliderChanged(const Collider& collider) { contacts_.Changed(collider); }
    void Register(Rigidbody& body);
    void Enable(Rigidbody& body);
    void Disable(Rigidbody& body);

private:
    void MoveBodies();
    void Dispatch();
    void Notify(Handle self, Handle other, bool begins);
    void Deliver(Component& receiver, Handle other, bool begins);

    ContactPass contacts_;
    // The bodies that move, each knowing its place: enabled, not kinematic; switched off before they go.
    std::vector<Rigidbody*> moving_;
    std::vector<Handle> receivers_;
};

} // namespace platform
