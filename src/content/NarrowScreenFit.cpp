/*
 * Rescales its object uniformly whenever the screen's aspect changes, and leaves the transform
 * alone in other frames.
 */
#include "content/NarrowScreenFit.h"

#include "platform/Math.h"
#include "platform/Screen.h"
#include "platform/Transform.h"

#include <algorithm>

using namespace platform;

float NarrowScreenFit::ScaleFor(float aspect) {
    // An aspect of 0.45 gives 0.45 / 0.5625 = 0.8; wider screens stay at 1.
    return std::clamp(aspect / kDesignAspect, 0.5f, 1.0f);
}

void NarrowScreenFit::Update() {
    if (Screen::Height() <= 0) return;
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    if (aspect == fittedAspect_) return;
    fittedAspect_ = aspect;
    transform().SetLocalScale(Vec3(ScaleFor(aspect)));
}
