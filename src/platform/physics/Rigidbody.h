#pragma once
// A body the physics step moves. There is no solid collision response: bodies pass through each other and
// only trigger contacts are reported. A kinematic body moves only where game code puts it.

#include "platform/Component.h"
#include "platform/Math.h"

#include <cstdint>

namespace platform {

enum class ForceMode {
    Force,          // mass times acceleration, over the next physics step
    Acceleration,   // over the next physics step, whatever the mass
    Impulse,        // a change of momentum, at once
    VelocityChange, // at once, whatever the mass
};

class Rigidbody final : public Component {
public:
    // A kinematic body moves only where game code puts it, and costs the physics step nothing.
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity = true;
    Vec3 velocity{0.0f};

    float Mass() const { return mass_; }
    void SetMass(float mass); // throws std::invalid_argument unless positive and finite

    // Ignored by kinematic bodies.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

    // One physics step: gravity and the forces since the last step change the velocity, the velocity moves
    // the object.
    void Integrate(const Vec3& gravity, float deltaTime);

protected:
    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class Physics;
    static constexpr std::uint32_t kNotMoving = UINT32_MAX;
    std::uint32_t slot_ = kNotMoving; // its place among the bodies the physics step moves
    bool isKinematic_ = false;
    float mass_ = 1.0f;
    Vec3 acceleration_{0.0f}; // from forces added since the last step
};

} // namespace platform
