#pragma once
// A slider: a value within [minValue, maxValue]; a change runs the value-changed actions, each guarded.

#include "platform/Component.h"

#include <functional>
#include <vector>

namespace platform {

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<std::function<void(float)>> onValueChanged;

    float Value() const { return Constrain(value_); }
    // Clamped to the range (rounded with wholeNumbers); a value that is not a number is ignored.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as a fraction of the range, 0 when the range is empty.
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

private:
    float Constrain(float value) const;
    float value_ = 0.0f;
};

} // namespace platform
