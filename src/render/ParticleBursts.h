#pragma once
// The bursts of particle effects: each Play of an effect (and each beat of a looping one) throws a burst of
// small pieces in its start colour that fly out, fall, shrink and fade. A particle's place is a function of
// its burst and the time, so nothing per particle is stored.

#include "platform/Handle.h"
#include "platform/Math.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {
class ParticleEffect;
}

namespace render {

using platform::Vec3;
using platform::Vec4;

struct Burst {
    Vec3 origin{0.0f};
    double start = 0.0;
    float life = 0.8f;
    Vec4 color{1.0f};
    int count = 20;
    std::uint32_t seed = 1;
};

struct Particle {
    Vec3 position{0.0f};
    float size = 0.0f;
    Vec4 color{1.0f};
};

// Particle `index` of the burst at time `now`; nullopt before the burst or once the particle is gone.
std::optional<Particle> ParticleAt(const Burst& burst, int index, double now);

class ParticleBursts {
public:
    static constexpr std::size_t kMaxBursts = 256;
    static constexpr double kLoopInterval = 0.25;

    // Looks at one effect this frame, starting the bursts it is due.
    void Observe(const platform::ParticleEffect& effect, const Vec3& origin, double now);
    // Drops finished bursts and effects that were not observed since the last call.
    void EndFrame(double now);
    const std::vector<Burst>& Active() const { return bursts_; }

private:
    struct Seen {
        int plays = 0;
        double lastBurst = -1e9;
        bool observed = false;
    };
    void Start(const platform::ParticleEffect& effect, const Vec3& origin, double start);

    std::unordered_map<platform::Handle, Seen> seen_;
    std::vector<Burst> bursts_;
    std::uint32_t nextSeed_ = 1;
};

} // namespace render
