/*
 * Keeps handles of the enabled animators and steps them by the frame's delta; a handle that no
 * longer resolves, or an animator disabled earlier in the same step, is skipped.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/Runtime.h"
#include "platform/animation/Animator.h"

#include <algorithm>

namespace platform {

AnimationSystem* AnimationSystem::Find() {
    return Runtime::Exists() ? Runtime::Current().FindSystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::Register(Animator& animator) {
    // A second entry would advance the animator twice a frame.
    if (std::find(animators_.begin(), animators_.end(), animator.GetHandle()) == animators_.end())
        animators_.push_back(animator.GetHandle());
}

void AnimationSystem::Unregister(Animator& animator) {
    std::erase(animators_, animator.GetHandle());
}

void AnimationSystem::AdvanceTweens() {
    // An animator registered during this walk first advances next frame.
    stepping_.assign(animators_.begin(), animators_.end());
    const float delta = Time::DeltaTime();
    for (const Handle handle : stepping_) {
        auto* animator = static_cast<Animator*>(World::current->ResolveComponent(handle));
        if (animator && animator->IsActiveAndEnabled()) animator->Advance(delta);
    }
}

} // namespace platform
