#pragma once
// The animation controllers of the track and the finish, shared by every object that plays them.

#include "platform/animation/AnimatorController.h"

#include <memory>

struct SceneAnimations {
    std::shared_ptr<const platform::AnimatorController> crusher;  // looping press of a "Cube" obstacle
    std::shared_ptr<const platform::AnimatorController> customer; // "GetDonut", "Walk" triggers, "NoDonut" bool
    std::shared_ptr<const platform::AnimatorController> thief;    // "Eat" bool
    std::shared_ptr<const platform::AnimatorController> unicorn;  // "Hit" bool, with the hit and end events
    std::shared_ptr<const platform::AnimatorController> plate;    // "Plate" trigger of a plate gate

    static SceneAnimations Make();
};
