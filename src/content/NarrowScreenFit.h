#pragma once
// Shrinks a world-space text on screens narrower than 9:16, so it keeps the share of the screen's width it has
// there: on a tall phone the first level's hint would otherwise reach the round buttons down the left edge.

#include "platform/Component.h"

class NarrowScreenFit : public platform::Component {
public:
    static constexpr float kDesignAspect = 9.0f / 16.0f;

    void Update() override;
    // The scale a text laid out for 9:16 takes on a screen of `aspect` (width / height).
    static float ScaleFor(float aspect);

private:
    float fittedAspect_ = 0.0f;
};
