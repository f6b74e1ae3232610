#include "platform/physics/Collider.h"

#include "platform/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

void Collider::SetTrigger(bool isTrigger) {
    isTrigger_ = isTrigger;
    Changed();
}

OrientedBox Collider::WorldBox() const {
    return OrientedBox::Place(transform().LocalToWorld(), Shape());
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

// Colliders join the contact pass when first switched on; until then they cannot touch anything.
void Collider::OnEnable() {
    if (Physics* physics = Physics::Find()) physics->Register(*this);
    Changed();
}

void Collider::OnDisable() {
    Changed();
}

// A collider destroyed while switched off is told apart from one that stays off.
void Collider::OnDestroy() {
    Changed();
}

void Collider::Changed() {
    if (record_ == kUnregistered) return;
    if (Physics* physics = Physics::Find()) physics->ColliderChanged(*this);
}

} // namespace platform
