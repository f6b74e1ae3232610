/*
 * Eases the camera's field of view each frame towards either the wide angle or one computed from
 * the first follow target's distance, depending on whether that target is one of the scene's own
 * points.
 */
#include "content/FinishLens.h"

#include "camera/CameraFollow.h"
#include "content/LookAheadPoint.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/graphics/Camera.h"

#include <algorithm>
#include <cmath>

using namespace platform;

float FinishLens::FieldOfViewFor(Vec2 view, float distance, float aspect) {
    // The larger need wins: a 10 by 15 view at aspect 0.5 needs 10 / 0.5 = 20 units of height, so
    // at distance 50 the angle is 2 * atan(10 / 50), about 22.6 degrees.
    const float halfHeight = std::max(view.y, view.x / std::max(aspect, 0.01f)) * 0.5f;
    return glm::degrees(2.0f * std::atan(halfHeight / std::max(distance, 0.01f)));
}

bool FinishLens::FollowsOwnPoint(const GameObject* target) const {
    const auto* glide = target ? target->GetComponent<LookAheadPoint>() : nullptr;
    if (glide && glide->AtReceiver()) return false; // gone to the feeding: a close-up like the game's own
    return std::any_of(followPoints.begin(), followPoints.end(),
                       [target](const ObjectRef& point) { return point.Get() == target; });
}

void FinishLens::Update() {
    auto* camera = GetComponent<Camera>();
    auto* follow = GetComponent<CameraFollow>();
    if (!camera || !follow) return;
    const GameObject* target = follow->targets.empty() ? nullptr : follow->targets[0].Get();
    float wanted = wideFieldOfView;
    if (target && !FollowsOwnPoint(target)) {
        const float distance = glm::length(target->transform().Position() - transform().Position());
        const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(std::max(Screen::Height(), 1));
        wanted = std::clamp(FieldOfViewFor(closeUp, distance, aspect), narrowestFieldOfView, wideFieldOfView);
    }
    // At 60 frames a second and a rate of 4 this covers about 7 percent of the gap; the cap at 1
    // stops frames longer than 0.25 s from overshooting.
    const float share = std::min(1.0f, Time::DeltaTime() * easeRate);
    camera->fieldOfView += (wanted - camera->fieldOfView) * share;
}
