#pragma once
// Advances every enabled animator once a frame, in the tweens' step (after Update), in the order they were
// enabled.

#include "platform/Handle.h"
#include "platform/RuntimeSystem.h"

#include <vector>

namespace platform {

class Animator;

class AnimationSystem : public RuntimeSystem {
public:
    static AnimationSystem* Find();

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void AdvanceTweens() override;

private:
    std::vector<Handle> animators_;
    std::vector<Handle> stepping_; // this frame's copy: events may enable or disable animators
};

} // namespace platform
