#pragma once
// A world-space sign fades out as it climbs into the top of the screen, where the level pill and its bar sit, so
// far gates' labels never read through the HUD; fully hidden, its text is switched off and costs no drawing.

#include "platform/Component.h"
#include "platform/Math.h"

class SignFade : public platform::Component {
public:
    // Shares of the screen's height, counted from its top edge: above `hiddenAbove` the sign is gone, below
    // `shownBelow` it shows fully. The HUD ends at about an eighth of the height on every phone shape.
    float hiddenAbove = 0.15f;
    float shownBelow = 0.24f;

    void Update() override;

    // How much of the sign shows with its centre `fromTop` (share of the screen's height) below the top edge.
    static float AlphaAt(float fromTop, float hiddenAbove, float shownBelow);

private:
    platform::Vec2 ownAlpha_{-1.0f}; // the text's and its outline's own, read on the first frame
};
