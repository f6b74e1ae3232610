/*
 * Gathers forces between physics steps, turns them into velocity and movement in Integrate, and
 * keeps the body's place in the list of moving bodies in line with its enabled and kinematic
 * state. Without a running physics system the hooks do nothing.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

namespace platform {

void Rigidbody::SetMass(float mass) {
    // Written as a negation so that NaN is refused too; infinity passes the first test and is
    // caught by the second.
    if (!(mass > 0.0f) || !std::isfinite(mass))
        throw std::invalid_argument(fmt::format("a rigid body's mass must be positive, not {}", mass));
    mass_ = mass;
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    // Forces gathered before the switch are dropped, so none acts later.
    acceleration_ = kVecZero;
    Physics* physics = Physics::Find();
    if (!physics) return;
    if (kinematic)
        physics->Disable(*this);
    else if (IsActiveAndEnabled())
        physics->Enable(*this);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
    case ForceMode::Force:
        // With mass 2, a force of 10 adds an acceleration of 5, which over a 0.02 s step gives 0.1
        // of velocity; an impulse of 10 gives 5 at once.
        acceleration_ += force / mass_;
        break;
    case ForceMode::Acceleration:
        acceleration_ += force;
        break;
    case ForceMode::Impulse:
        velocity += force / mass_;
        break;
    case ForceMode::VelocityChange:
        velocity += force;
        break;
    }
}

void Rigidbody::Integrate(const Vec3& gravity, float deltaTime) {
    const Vec3 acceleration = acceleration_ + (useGravity ? gravity : kVecZero);
    acceleration_ = kVecZero;
    if (isKinematic_) return;
    // Velocity changes before position: from rest, gravity of -9.81 over 0.02 s gives -0.1962, and
    // the body moves -0.003924 in the same step.
    velocity += acceleration * deltaTime;
    if (velocity != kVecZero) transform().SetPosition(transform().Position() + velocity * deltaTime);
}

void Rigidbody::Awake() {
    if (Physics* physics = Physics::Find()) physics->Register(*this);
}

// Only bodies that are enabled on active objects and not kinematic are stepped: standing ones cost nothing.
void Rigidbody::OnEnable() {
    if (Physics* physics = Physics::Find(); physics && !isKinematic_) physics->Enable(*this);
}

void Rigidbody::OnDisable() {
    if (Physics* physics = Physics::Find()) physics->Disable(*this);
}

// Its colliders do not ask on every step whether it is still there: they are told when it goes.
void Rigidbody::OnDestroy() {
    if (Physics* physics = Physics::Find())
        for (const Collider* collider : gameObject().GetComponentsInChildren<Collider>(true))
            physics->ColliderChanged(*collider);
}

} // namespace platform
