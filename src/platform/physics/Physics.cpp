/*
 * Runs one physics step: moves the bodies in moving_, lets contacts_ find the contacts that
 * changed, then passes those events to components on both sides. Colliders and receivers are kept
 * as handles and resolved again before each call, because a callback can destroy them. Bodies are
 * kept as plain pointers, each storing its index in slot_, so Enable and Disable must keep the two
 * in agreement.
 */
#include "platform/physics/Physics.h"

#include "platform/GameObject.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace platform {

namespace {

// A collider that can still take part in a contact: it exists, is switched on and is not being destroyed.
Collider* LiveCollider(Handle handle) {
    // The cast checks nothing, so the handle must be a collider's. A null result stays null and is
    // caught below.
    auto* collider = static_cast<Collider*>(World::current->ResolveComponent(handle));
    if (!collider || !collider->IsActiveAndEnabled() || collider->gameObject().IsDestroyPending()) return nullptr;
    return collider;
}

void AddComponentsOf(const GameObject& object, std::vector<Handle>& handles) {
    for (const auto& component : object.Components())
        if (component->ListensToTriggers()) handles.push_back(component->GetHandle());
}

} // namespace

Physics* Physics::Find() {
    return Runtime::Exists() ? Runtime::Current().FindSystem<Physics>() : nullptr;
}

Physics& Physics::Instance() {
    Physics* physics = Find();
    if (!physics) throw std::logic_error("no physics system is running");
    return *physics;
}

void Physics::Register(Rigidbody& body) {
    for (const Collider* collider : body.gameObject().GetComponentsInChildren<Collider>(true))
        contacts_.BodyChanged(*collider);
}

void Physics::Step() {
    // Bodies move first, so contacts are searched at this step's positions, and Dispatch then
    // reads the events of that search.
    MoveBodies();
    contacts_.Run();
    Dispatch();
}

void Physics::Enable(Rigidbody& body) {
    // A second entry for the same body would integrate it twice a step.
    if (body.slot_ != Rigidbody::kNotMoving) return;
    body.slot_ = static_cast<std::uint32_t>(moving_.size());
    moving_.push_back(&body);
}

void Physics::Disable(Rigidbody& body) {
    // A body that is not in the list has slot kNotMoving, beyond any index, so disabling it again
    // does nothing.
    if (body.slot_ >= moving_.size() || moving_[body.slot_] != &body) return;
    Rigidbody* last = moving_.back();
    moving_[body.slot_] = last;
    last->slot_ = body.slot_;
    moving_.pop_back();
    // Set after the swap: when the body is itself the last one, the line that moves `last` has
    // just written its old slot back.
    body.slot_ = Rigidbody::kNotMoving;
}

void Physics::MoveBodies() {
    const float deltaTime = Time::FixedDeltaTime();
    for (Rigidbody* body : moving_)
        if (!body->gameObject().IsDestroyPending()) body->Integrate(gravity, deltaTime);
}

// Events are re-checked as they are delivered: an earlier callback may have disabled, moved or destroyed
// either collider.
void Physics::Dispatch() {
    for (std::size_t i = 0; i < contacts_.Events().size(); ++i) {
        // A copy, and the list is asked for anew on each round, so a callback that changes the
        // list leaves no dangling reference here.
        const ContactEvent event = contacts_.Events()[i];
        Notify(event.a, event.b, event.begins);
        Notify(event.b, event.a, event.begins);
    }
}

// Every component of the collider's object is told, and those of the body's object when the body is above.
void Physics::Notify(Handle self, Handle other, bool begins) {
    const Collider* collider = LiveCollider(self);
    if (!collider || !LiveCollider(other)) return;
    receivers_.clear();
    AddComponentsOf(collider->gameObject(), receivers_);
    // A body on the collider's own object is skipped, or that object's components would be
    // gathered and called twice.
    if (const Rigidbody* body = collider->attachedRigidbody(); body && &body->gameObject() != &collider->gameObject())
        AddComponentsOf(body->gameObject(), receivers_);
    for (std::size_t i = 0; i < receivers_.size(); ++i) {
        // Tested before each receiver: if the first one disables either collider, the rest are not
        // told. Receivers were gathered beforehand, so a component added by a callback does not
        // hear of this event.
        if (!LiveCollider(self) || !LiveCollider(other)) return;
        Component* receiver = World::current->ResolveComponent(receivers_[i]);
        if (receiver && receiver->IsActiveAndEnabled()) Deliver(*receiver, other, begins);
    }
}

void Physics::Deliver(Component& receiver, Handle other, bool begins) {
    const char* callback = begins ? "OnTriggerEnter" : "OnTriggerExit";
    const Handle handle = receiver.GetHandle();
    // Looks the receiver up by handle, since the callback that threw may have destroyed it and
    // left the reference dangling.
    auto describe = [&] {
        const Component* still = World::current->ResolveComponent(handle);
        return still ? still->Describe() : std::string("a destroyed component");
    };
    RunGuardedLazily([&] { return fmt::format("Exception in {} of {}", callback, describe()); },
                     [&] {
                         // Dereferenced without a test because Notify has just found `other` live;
                         // any new caller must do the same.
                         Collider& otherCollider = *LiveCollider(other);
                         if (begins)
                             receiver.OnTriggerEnter(otherCollider);
                         else
                             receiver.OnTriggerExit(otherCollider);
                     });
}

} // namespace platform
