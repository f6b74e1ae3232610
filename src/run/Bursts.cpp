/*
 * Describes each game event's particle burst and passes it to ParticlePool::Burst. The world
 * bursts share Sparkle and differ in colours and count, with Shop also slowing its pieces down;
 * Confetti builds its own shape in screen space. Nothing is kept between calls.
 */
#include "run/Bursts.h"

#include "platform/Screen.h"
#include "platform/graphics/ParticlePool.h"

using namespace platform;

namespace {

constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Vec4 kGold{1.0f, 0.82f, 0.25f, 1.0f};
constexpr Vec4 kPink{1.0f, 0.45f, 0.7f, 1.0f};
constexpr Vec4 kGreen{0.24f, 0.86f, 0.52f, 1.0f};
constexpr Vec4 kBlue{0.3f, 0.7f, 1.0f, 1.0f};
constexpr Vec3 kAbovePiece{0.0f, 0.5f, 0.0f};

// The two colours are repeated to fill all four entries, though colorCount limits the choice to
// two.
BurstShape Sparkle(const Vec3& at, const Vec3& carry, const Vec4& a, const Vec4& b, int count) {
    return {.origin = at + kAbovePiece,
            .colors = {a, b, a, b},
            .colorCount = 2,
            .count = count,
            .speed = 4.5f,
            .life = 0.5f,
            .size = 0.4f,
            .carry = carry};
}

} // namespace

namespace Bursts {

void Pickup(const Vec3& at, const Vec3& carry) {
    ParticlePool::Burst(Sparkle(at, carry, kGold, kWhite, 10));
}

void CashBill(const Vec3& at, const Vec3& carry) {
    ParticlePool::Burst(Sparkle(at, carry, kGreen, kWhite, 12));
}

void Gate(const Vec3& at, const Vec4& colour, const Vec3& carry) {
    // The gate's own alpha is replaced by 1, so a see-through gate still throws opaque sparks.
    ParticlePool::Burst(Sparkle(at, carry, Vec4(Vec3(colour), 1.0f), kWhite, 10));
}

void Shop(const Vec3& at, const Vec3& carry) {
    BurstShape puff = Sparkle(at, carry, kGold, kPink, 8);
    puff.speed = 3.0f;
    ParticlePool::Burst(puff);
}

void Confetti() {
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    for (const float side : {-1.0f, 1.0f}) {
        const float x = side < 0.0f ? 0.0f : width;
        // The left burst starts at x = 0 and heads right, the right one mirrors it. Speed, size
        // and gravity are in pixels and scale with the screen: at 1080 by 1920 the speed is 1920,
        // the size 32.4 and the gravity 1344, so the shower looks alike at other resolutions.
        ParticlePool::Burst({.origin = {x, height * 0.95f, 0.0f},
                             .colors = {kGold, kPink, kGreen, kBlue},
                             .colorCount = 4,
                             .count = 60,
                             .direction = {-side, 0.7f, 0.0f},
                             .cone = 0.55f,
                             .speed = height * 1.0f,
                             .life = 2.5f,
                             .size = width * 0.03f,
                             .gravity = height * 0.7f,
                             .drag = 1.8f,
                             .space = ParticleSpace::Screen,
                             .flat = true});
    }
}

} // namespace Bursts
