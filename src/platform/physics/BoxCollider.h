#pragma once
// A box collider: centre and size in the object's local space.

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const Vec3 &boxCenter, const Vec3 &boxSize, bool trigger = false) : center(boxCenter), size(boxSize) {
        isTrigger = trigger;
    }

    Vec3 center{0.0f};
    Vec3 size{1.0f};

    BoxShape Shape() const override { return {center, size}; }
};

} // namespace platform
