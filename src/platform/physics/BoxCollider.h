/*
 * Stores a box and hands it to the contact code through Shape(); the setters store first and then
 * call Changed(), so that a registered collider is read again.
 */
#pragma once
// A box collider: centre and size in the object's local space.

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(const Vec3& center = kVecZero, const Vec3& size = kVecOne, bool isTrigger = false)
        : Collider(isTrigger), shape_{center, size} {}

    Vec3 Center() const { return shape_.center; }
    void SetCenter(const Vec3& center) {
        shape_.center = center;
        Changed();
    }
    Vec3 Size() const { return shape_.size; }
    // Before registration Changed() does nothing; the size is read on joining.
    void SetSize(const Vec3& size) {
        shape_.size = size;
        Changed();
    }

    BoxShape Shape() const override { return shape_; }

private:
    BoxShape shape_;
};

} // namespace platform
