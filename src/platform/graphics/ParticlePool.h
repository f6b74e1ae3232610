#pragma once
// Small bright pieces thrown in bursts: sparks over a pickup, a gate's colour, the win's confetti. One pool holds
// every piece and is allocated once; a burst into a full pool takes over the oldest pieces. Once a frame, with the
// tweens, each piece flies by the frame's delta time, falls, slows in the air, spins, shrinks and fades.
//
//     ParticlePool::Burst({.origin = at, .colors = {gold, white}, .colorCount = 2, .count = 10});
//
// World pieces are in world units and drawn facing the camera; screen pieces are in screen pixels (origin at the
// bottom left) and drawn over the UI.

#include "platform/Math.h"
#include "platform/RuntimeSystem.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

enum class ParticleSpace { World, Screen };

struct BurstShape {
    Vec3 origin{0.0f};
    std::array<Vec4, 4> colors{Vec4(1.0f), Vec4(1.0f), Vec4(1.0f), Vec4(1.0f)};
    int colorCount = 1; // each piece takes one of the first colorCount colours
    int count = 12;
    Vec3 direction{0.0f, 1.0f, 0.0f};
    float cone = 1.0f;  // 0 throws along `direction` only; 1 anywhere in the half space around it
    float speed = 4.0f; // per second, the fastest piece; the slowest goes half as fast
    float life = 0.6f;  // seconds, the longest-lived piece; the shortest lives 60% of it
    float size = 0.15f;
    float gravity = 9.0f;
    float drag = 0.0f; // share of the speed lost per second: confetti floats
    Vec3 carry{0.0f};  // added to every piece's velocity and never slowed: the motion of what threw them
    ParticleSpace space = ParticleSpace::World;
    bool flat = false; // a spinning paper strip rather than a round spark
};

struct Spark {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f}; // its own, which gravity and drag change
    Vec3 carry{0.0f};
    Vec4 color{1.0f};
    float age = 0.0f;
    float life = 0.0f; // 0: a free slot
    float size = 0.0f;
    float gravity = 0.0f;
    float drag = 0.0f;
    float angle = 0.0f; // radians in the drawing plane
    float spin = 0.0f;
    ParticleSpace space = ParticleSpace::World;
    bool flat = false;

    bool Alive() const { return age < life; }
    // Drawn size and opacity now: sparks shrink as they go, strips keep their size; both fade at the end.
    float DrawnSize() const;
    float Opacity() const;
};

class ParticlePool : public RuntimeSystem {
public:
    static constexpr std::size_t kCapacity = 640;

    ParticlePool();

    // The running Runtime's pool, or null.
    static ParticlePool* Find();
    // Throws a burst into the running Runtime's pool; nothing happens without one.
    static void Burst(const BurstShape& burst);

    void Emit(const BurstShape& burst);
    void Step(float seconds);
    void Clear();
    const std::vector<Spark>& Sparks() const { return sparks_; } // every slot, free ones included
    int AliveCount() const;

    void AdvanceTweens() override;

private:
    float Unit(); // 0..1, from the pool's own generator so bursts leave the game's random draws alone

    std::vector<Spark> sparks_;
    std::size_t next_ = 0;
    std::size_t alive_ = 0; // pieces with age < life
    std::uint32_t seed_ = 0x2545f491u;
};

} // namespace platform
