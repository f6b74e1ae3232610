/*
 * Builds the state graph that Animator plays and checks each piece as it is added, throwing
 * std::invalid_argument for duplicates and unknown names. Transitions refer to states by index, so
 * states and parameters must be added before the transitions that name them. Checks run before
 * anything is stored, so a rejected call adds nothing.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/Checked.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {
std::invalid_argument Invalid(std::string_view what, std::string_view name) {
    return std::invalid_argument(std::string(what) + " \"" + std::string(name) + "\"");
}
} // namespace

// Bools and triggers share one set of names, so a bool cannot reuse a trigger's name.
void AnimatorController::AddBool(std::string name, bool initial) {
    if (parameters_.contains(name)) throw Invalid("animator parameter defined twice:", name);
    parameters_.emplace(std::move(name), Parameter{ParameterKind::Bool, initial});
}

void AnimatorController::AddTrigger(std::string name) {
    if (parameters_.contains(name)) throw Invalid("animator parameter defined twice:", name);
    parameters_.emplace(std::move(name), Parameter{ParameterKind::Trigger, false});
}

void AnimatorController::AddState(std::string name, AnimationClip clip) {
    if (StateIndex(name) >= 0) throw Invalid("animator state defined twice:", name);
    // Must precede the clamp, whose upper bound may not lie below its lower one. With length 2, an
    // event at 3 moves to 2 and fires as the clip ends.
    clip.length = std::max(clip.length, 0.0f);
    for (AnimationEvent& event : clip.events)
        event.time = std::clamp(event.time, 0.0f, clip.length);
    // Animator stops at the first event past its range, so order matters; the stable sort keeps
    // events of equal time as they were given.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    states_.push_back({std::move(name), std::move(clip)});
    // The first state added is the default until SetDefaultState picks another.
    if (defaultState_ < 0) defaultState_ = 0;
}

void AnimatorController::AddTransition(const AnimatorTransition& transition) {
    // An empty source becomes -1, which Animator reads as any state.
    const int from = transition.from.empty() ? -1 : RequireState(transition.from);
    const int to = RequireState(transition.to);
    // Without a condition the transition would hold on each search and leave the source state at
    // once.
    if (transition.trigger.empty() && transition.boolName.empty() && !transition.atClipEnd)
        throw Invalid("animator transition without a condition to", transition.to);
    if (!transition.trigger.empty()) RequireParameter(transition.trigger, ParameterKind::Trigger);
    if (!transition.boolName.empty()) RequireParameter(transition.boolName, ParameterKind::Bool);
    transitions_.push_back(
        {from, to, transition.trigger, transition.boolName, transition.boolValue, transition.atClipEnd});
}

void AnimatorController::SetDefaultState(std::string_view name) {
    defaultState_ = RequireState(name);
}

int AnimatorController::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimatorController::State& AnimatorController::StateAt(int index) const {
    return At(states_, index, "animator states");
}

const AnimatorController::Parameter* AnimatorController::FindParameter(std::string_view name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? nullptr : &it->second;
}

int AnimatorController::RequireState(std::string_view name) const {
    const int index = StateIndex(name);
    if (index < 0) throw Invalid("unknown animator state", name);
    return index;
}

void AnimatorController::RequireParameter(const std::string& name, ParameterKind kind) const {
    const Parameter* parameter = FindParameter(name);
    // The kind must match as well, because Animator looks up triggers and bools in separate
    // containers.
    if (!parameter || parameter->kind != kind)
        throw Invalid(kind == ParameterKind::Bool ? "unknown animator bool" : "unknown animator trigger", name);
}

} // namespace platform
