#pragma once
// Ease curves: each maps progress 0..1 to eased progress, with 0 -> 0 and 1 -> 1 exactly.

namespace platform {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
    OutBounce,
};

float Evaluate(Ease ease, float t);

} // namespace platform
