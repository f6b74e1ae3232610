/*
 * Simulates thrown pieces in a fixed ring of slots. Emit fills the slot at next_ and moves on, so
 * the slots just behind next_ hold the newest pieces. AdvanceTweens hands the frame's delta to
 * Step, which ages and moves the live ones. alive_ must match the number of live slots, because
 * Step relies on it to end its walk early.
 */
#include "platform/graphics/ParticlePool.h"

#include "platform/Runtime.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kTau = 6.2831853f;
constexpr float kFadeShare = 0.3f; // pieces fade over the last 30% of their life
constexpr float kMaxSpin = 14.0f;  // radians a second

// Any unit vector at right angles to `v`.
Vec3 Perpendicular(const Vec3& v) {
    // Near the vertical the helper axis changes to x, as the cross product of almost parallel
    // vectors is close to zero and cannot be normalized well.
    const Vec3 other = std::abs(v.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
    return glm::normalize(glm::cross(v, other));
}

} // namespace

float Spark::DrawnSize() const {
    if (!Alive()) return 0.0f;
    // A round spark shrinks to 40% of its size: 0.15 at half its life draws at 0.15 * 0.7 = 0.105.
    return flat ? size : size * (1.0f - 0.6f * age / life);
}

float Spark::Opacity() const {
    if (!Alive()) return 0.0f;
    // Full until 70% of the life is over, then falling evenly to 0: at 85% it is 0.15 / 0.3 = 0.5,
    // times the colour's alpha.
    return std::clamp((1.0f - age / life) / kFadeShare, 0.0f, 1.0f) * color.w;
}

ParticlePool::ParticlePool() : sparks_(kCapacity) {}

ParticlePool* ParticlePool::Find() {
    return Runtime::Exists() ? Runtime::Current().FindSystem<ParticlePool>() : nullptr;
}

void ParticlePool::Burst(const BurstShape& burst) {
    if (ParticlePool* pool = Find()) pool->Emit(burst);
}

float ParticlePool::Unit() {
    seed_ = seed_ * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, which keeps the result below 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticlePool::Emit(const BurstShape& burst) {
    const float length = glm::length(burst.direction);
    const Vec3 axis = length > 0.0f ? burst.direction / length : Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 side = Perpendicular(axis);
    const Vec3 up = glm::cross(axis, side);
    const int colours = std::clamp(burst.colorCount, 1, static_cast<int>(burst.colors.size()));
    // A larger count would only overwrite pieces of the same burst.
    const int count = std::clamp(burst.count, 0, static_cast<int>(kCapacity));
    for (int i = 0; i < count; ++i) {
        Spark& spark = sparks_[next_];
        next_ = (next_ + 1) % sparks_.size();
        // A live piece about to be overwritten leaves the count here; the new one joins it below.
        if (spark.Alive()) --alive_;
        // A direction within the cone: tilted off the axis by up to 90 degrees times `cone`, at any bearing.
        const float tilt = std::clamp(burst.cone, 0.0f, 1.0f) * 1.5707963f * Unit();
        const float bearing = kTau * Unit();
        const Vec3 across = side * std::cos(bearing) + up * std::sin(bearing);
        const Vec3 heading = axis * std::cos(tilt) + across * std::sin(tilt);
        spark.position = burst.origin;
        spark.velocity = heading * burst.speed * (0.5f + 0.5f * Unit());
        spark.carry = burst.carry;
        spark.color =
            burst.colors[static_cast<std::size_t>(static_cast<int>(Unit() * static_cast<float>(colours)) % colours)];
        spark.age = 0.0f;
        spark.life = std::max(burst.life, 0.01f) * (0.6f + 0.4f * Unit());
        spark.size = burst.size * (0.7f + 0.6f * Unit());
        spark.gravity = burst.gravity;
        spark.drag = burst.drag;
        spark.angle = kTau * Unit();
        spark.spin = kMaxSpin * (Unit() * 2.0f - 1.0f);
        spark.space = burst.space;
        spark.flat = burst.flat;
        if (spark.Alive()) ++alive_;
    }
}

// Newest first, back from the next slot to fill, and only until every live piece was seen: most frames have few.
void ParticlePool::Step(float seconds) {
    if (seconds <= 0.0f) return;
    // Copied because alive_ drops as pieces die in this loop; testing against it would stop the
    // walk before the older pieces had moved.
    const std::size_t live = alive_;
    std::size_t seen = 0;
    std::size_t index = next_;
    for (std::size_t back = 1; seen < live && back <= sparks_.size(); ++back) {
        index = index == 0 ? sparks_.size() - 1 : index - 1; // round the ring without a division per slot
        Spark& spark = sparks_[index];
        if (!spark.Alive()) continue;
        ++seen;
        spark.age += seconds;
        spark.velocity.y -= spark.gravity * seconds;
        // Held at 0, since a long step would otherwise reverse the motion: drag 3 over 0.5 s gives
        // a factor of -0.5.
        spark.velocity *= std::max(0.0f, 1.0f - spark.drag * seconds);
        spark.position += (spark.velocity + spark.carry) * seconds;
        spark.angle += spark.spin * seconds;
        if (!spark.Alive()) --alive_;
    }
}

void ParticlePool::Clear() {
    for (Spark& spark : sparks_)
        spark = {};
    next_ = 0;
    alive_ = 0;
}

int ParticlePool::AliveCount() const {
    return static_cast<int>(alive_);
}

void ParticlePool::AdvanceTweens() {
    Step(Time::DeltaTime());
}

} // namespace platform
