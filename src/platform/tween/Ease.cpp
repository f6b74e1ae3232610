/*
 * Computes the easing curves, one formula per curve, from progress t and the remainder u = 1 - t,
 * which lets the Out curves mirror the In ones.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Four parabola arcs: the first rises to 1 at t = 1/2.75, and the next dip to 0.75, 0.9375 and
// 0.984375 at their middles before meeting 1 again.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

} // namespace

float Evaluate(Ease ease, float t) {
    // Answering the ends directly avoids rounding there and limits input outside the range.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float pi = std::numbers::pi_v<float>;
    const float u = 1.0f - t;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - u * u;
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - u * u * u;
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::InSine:
        return 1.0f - std::cos(t * pi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * pi / 2.0f);
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(t * pi));
    case Ease::OutBack: {
        constexpr float c = 1.70158f;
        // Overshoots before settling: at t = 0.5 it gives about 1.088.
        return 1.0f - (c + 1.0f) * u * u * u + c * u * u;
    }
    case Ease::OutBounce:
        return OutBounce(t);
    }
    return t;
}

} // namespace platform
