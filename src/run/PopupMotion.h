#pragma once
// How a price pop-up moves while it is up: its label punches in, stands at its own place in a fan (pop-ups up at
// the same time never cover each other) and fades out before the pop-up is freed.

#include "platform/Component.h"
#include "platform/Math.h"

class PopupMotion : public platform::Component {
public:
    static constexpr float kPunchSeconds = 0.12f;
    static constexpr float kSettleSeconds = 0.24f;
    static constexpr float kLifeSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kStartScale = 0.6f;
    static constexpr float kOvershoot = 0.2f; // at its peak the label is a fifth larger than at rest

    // Starts the motion again for the pop-up at `slot` of the pool.
    void Show(int slot);
    void Update() override;

    // The label's scale `age` seconds after it showed; `strength` scales the punch (the reduced-motion option).
    static float ScaleAt(float age, float strength);
    static float AlphaAt(float age);
    // Where the label stands from the pop-up's spot: slot 0 in the middle, then alternately left and right,
    // five to a row, the rows stepping up.
    static platform::Vec2 FanOffset(int slot);

private:
    void Apply();

    float age_ = 0.0f;
    float outlineAlpha_ = -1.0f; // the template's own, read on the first show
};
