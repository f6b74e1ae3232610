/*
 * Turns plays of particle effects into bursts and works out where their pieces are at a given
 * time. Observe compares an effect's play count with the one it last saw and lets Start add a
 * burst; ParticleAt then derives a piece from the burst's seed, the piece's index and its age.
 * EndFrame must follow the frame's Observe calls, since it forgets the effects they did not mark.
 */
#include "render/ParticleBursts.h"

#include "platform/graphics/ParticleEffect.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr float kGravity = 9.0f;
constexpr float kStartSize = 0.16f;
constexpr float kMaxLife = 1.2f;

// A small integer hash: the same burst always throws the same pieces.
float Unit(std::uint32_t seed, int index, int channel) {
    std::uint32_t x = seed * 0x9e3779b9u ^ static_cast<std::uint32_t>(index) * 0x85ebca6bu ^
                      static_cast<std::uint32_t>(channel) * 0xc2b2ae35u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffffu) / static_cast<float>(0xffffff);
}

} // namespace

std::optional<Particle> ParticleAt(const Burst& burst, int index, double now) {
    const float age = static_cast<float>(now - burst.start);
    // A piece lives 60 to 100 percent of the burst's life, so none outlasts the burst that
    // EndFrame drops.
    const float life = burst.life * (0.6f + 0.4f * Unit(burst.seed, index, 0));
    if (age < 0.0f || age >= life) return std::nullopt;
    const float angle = 6.2831853f * Unit(burst.seed, index, 1);
    const float spread = 1.5f + 2.5f * Unit(burst.seed, index, 2);
    const Vec3 velocity(std::cos(angle) * spread, 3.0f + 3.0f * Unit(burst.seed, index, 3), std::sin(angle) * spread);
    const float left = 1.0f - age / life;
    Particle particle;
    particle.position = burst.origin + velocity * age + Vec3(0.0f, -0.5f * kGravity * age * age, 0.0f);
    // Size shrinks only to half, 0.16 to 0.08, while alpha goes down to zero.
    particle.size = kStartSize * (0.5f + 0.5f * left);
    particle.color = Vec4(Vec3(burst.color), burst.color.w * left);
    return particle;
}

void ParticleBursts::Start(const platform::ParticleEffect& effect, const Vec3& origin, double start) {
    if (bursts_.size() >= kMaxBursts) bursts_.erase(bursts_.begin()); // the oldest gives way
    const float life = std::clamp(effect.duration, 0.2f, kMaxLife);
    bursts_.push_back({origin, start, life, effect.startColor, std::clamp(effect.burstCount, 0, 200), nextSeed_++});
}

void ParticleBursts::Observe(const platform::ParticleEffect& effect, const Vec3& origin, double now) {
    Seen& seen = seen_[effect.GetHandle()];
    seen.observed = true;
    // Several plays between two frames give one burst, dated at the last play and not at this
    // frame.
    if (effect.PlayCount() > seen.plays) {
        seen.plays = effect.PlayCount();
        seen.lastBurst = effect.LastPlayTime();
        Start(effect, origin, effect.LastPlayTime());
    } else if (effect.loop && effect.IsPlaying() && now - seen.lastBurst >= kLoopInterval) {
        seen.lastBurst = now;
        Start(effect, origin, now);
    }
}

void ParticleBursts::EndFrame(double now) {
    std::erase_if(bursts_, [&](const Burst& burst) { return now - burst.start >= burst.life; });
    // The flags are cleared only after this erase has read them; the next frame's Observe calls
    // set them again.
    std::erase_if(seen_, [](const auto& entry) { return !entry.second.observed; });
    for (auto& entry : seen_)
        entry.second.observed = false;
}

} // namespace render
