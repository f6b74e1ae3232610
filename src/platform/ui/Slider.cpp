/*
 * Constrains the number both when it is stored and when it is read, so a changed range or
 * wholeNumbers shows in the next read without running any action.
 */
#include "platform/ui/Slider.h"

#include "platform/Guard.h"
#include "platform/Math.h"

#include <cmath>

namespace platform {

float Slider::Constrain(float value) const {
    // A reversed range still clamps: minValue 10 and maxValue 0 give 0 to 10.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    const float clamped = Clamp(value, low, high);
    return wholeNumbers ? std::round(clamped) : clamped;
}

void Slider::SetValueWithoutNotify(float value) {
    if (!std::isnan(value)) value_ = Constrain(value);
}

void Slider::SetValue(float value) {
    const float before = Value();
    SetValueWithoutNotify(value);
    const float now = Value();
    if (now == before) return;
    // Copied, so an action may add or remove actions without upsetting this loop.
    const std::vector<std::function<void(float)>> actions = onValueChanged;
    for (const auto& action : actions)
        if (action) RunGuarded("Exception in a slider's value-changed action", [&] { action(now); });
}

float Slider::NormalizedValue() const {
    const float span = maxValue - minValue;
    return span == 0.0f ? 0.0f : Clamp01((Value() - minValue) / span);
}

// In a range from 10 down to 0, a fraction of 0.25 sets 7.5.
void Slider::SetNormalizedValue(float fraction) {
    if (!std::isnan(fraction)) SetValue(minValue + (maxValue - minValue) * Clamp01(fraction));
}

} // namespace platform
