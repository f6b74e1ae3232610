/*
 * Steers the point each frame: toward the mouth while a crossed finish line is being fed without
 * the cake ending, otherwise back to `home`, written once when a glide stops.
 */
#include "content/LookAheadPoint.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "run/SnakeController.h"

#include <algorithm>

using namespace platform;

void LookAheadPoint::Update() {
    const SnakeController* fed = chain.Get();
    const GameObject* mouth = fed ? fed->mouth.Get() : nullptr;
    if (!mouth || !fed->finishlineCrossed || fed->cakeEnding) {
        if (gliding_) transform().SetLocalPosition(home);
        gliding_ = false;
        return;
    }
    gliding_ = true;
    const Vec3 at = transform().Position();
    // Capped so that a long frame cannot overshoot: 0.5 s at rate 4 gives 2, cut to 1.
    const float share = std::min(1.0f, Time::DeltaTime() * glideRate);
    transform().SetPosition(at + (mouth->transform().Position() - at) * share);
}
