/*
 * Advance drives playback: each turn of its loop first looks for a transition, then plays the
 * current clip to its end or until the frame's time is used up, firing the events passed. Two
 * counters tie the rest together. Parameter changes raise parameterChanges_, which makes
 * TakeTransition search again, and Enter raises entries_, which tells FireEvents that an event
 * handler moved the animator. A state_ of 0 or more implies that controller_ is set.
 */
#include "platform/animation/Animator.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/animation/AnimationSystem.h"

namespace platform {

namespace {
// A ring of transitions between empty clips would otherwise never end a frame.
constexpr int kMaxTransitionsPerAdvance = 64;
// Lives as long as the program because CurrentStateName returns a reference.
const std::string kNoState;
} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    ResetParameters();
    Enter(controller_ ? controller_->DefaultState() : -1);
}

void Animator::ResetParameters() {
    // Counted even without a controller, so that a fruitless search remembered from the previous
    // controller cannot match the new one.
    ++parameterChanges_;
    bools_.clear();
    triggers_.clear();
    if (!controller_) return;
    for (const auto& [name, parameter] : controller_->Parameters())
        if (parameter.kind == AnimatorController::ParameterKind::Bool) bools_[name] = parameter.initial;
}

void Animator::WarnIfUndeclared(std::string_view name) const {
    if (controller_ && !controller_->FindParameter(name))
        Log::Warning("Animator on \"{}\": parameter \"{}\" does not exist", gameObject().Name(), name);
}

void Animator::SetBool(std::string_view name, bool value) {
    WarnIfUndeclared(name);
    ++parameterChanges_;
    auto it = bools_.find(name);
    if (it == bools_.end())
        bools_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::SetTrigger(std::string_view name) {
    WarnIfUndeclared(name);
    ++parameterChanges_;
    triggers_.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) {
        triggers_.erase(it);
        ++parameterChanges_;
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return triggers_.contains(name);
}

// Playing the current state restarts it; parameters and pending triggers are kept.
void Animator::Play(std::string_view state) {
    const int index = controller_ ? controller_->StateIndex(state) : -1;
    if (index < 0) {
        Log::Error("Animator on \"{}\": no state \"{}\" to play", gameObject().Name(), state);
        return;
    }
    Enter(index);
}

const std::string& Animator::CurrentStateName() const {
    return state_ >= 0 ? controller_->StateAt(state_).name : kNoState;
}

float Animator::NormalizedTime() const {
    if (state_ < 0) return 0.0f;
    const float length = controller_->StateAt(state_).clip.length;
    // An empty clip has no fraction to divide out, so it reads 0 before its pass and 1 after.
    if (length <= 0.0f) return atEnd_ ? 1.0f : 0.0f;
    return static_cast<float>(passes_) + time_ / length;
}

void Animator::Enter(int state) {
    state_ = state;
    time_ = 0.0f;
    passes_ = 0;
    atEnd_ = false;
    ++entries_;
}

// All conditions given must hold together; an empty trigger or bool name means that condition is
// absent.
bool Animator::Holds(const AnimatorController::Transition& transition) const {
    if (transition.atClipEnd && !atEnd_) return false;
    if (!transition.trigger.empty() && !triggers_.contains(transition.trigger)) return false;
    return transition.boolName.empty() || GetBool(transition.boolName) == transition.boolValue;
}

// Transitions from any state go before those of the current state, and within each group the first
// one added wins. Just the taken transition consumes its trigger; others stay set.
bool Animator::TakeTransition() {
    if (foundNone_ == KeyOfSearch()) return false;
    for (bool anyState : {true, false}) {
        for (const AnimatorController::Transition& transition : controller_->Transitions()) {
            // An any-state transition into the current state is passed over, or a bool left true
            // would restart that state on each search. A state's own transition may lead back to
            // itself.
            const bool fromHere = anyState ? transition.from < 0 && transition.to != state_ : transition.from == state_;
            if (!fromHere || !Holds(transition)) continue;
            if (!transition.trigger.empty()) ResetTrigger(transition.trigger);
            Enter(transition.to);
            return true;
        }
    }
    foundNone_ = KeyOfSearch();
    return false;
}

bool Animator::StillPlaying(const AnimatorController* controller, long long entry) const {
    return controller_.get() == controller && entries_ == entry && IsActiveAndEnabled();
}

// Relies on events sorted by time. An event exactly at `to` is left for the next call, which
// starts there: with an event at 0.5, a step from 0.25 to 0.5 skips it and the following step
// fires it.
bool Animator::FireEvents(const AnimationClip& clip, float from, float to, bool passEnds) {
    const AnimatorController* controller = controller_.get();
    const long long entry = entries_;
    std::shared_ptr<const AnimatorController> keep; // the clip's owner, should an event swap the controller
    for (const AnimationEvent& event : clip.events) {
        if (event.time < from) continue;
        if (event.time > to || (event.time == to && !passEnds)) break;
        if (!keep) keep = controller_;
        if (Operations::Send(gameObject(), event.operation, event.args) == 0)
            Log::Error("Animation event {} of clip {} on \"{}\" has no receiver", event.operation, clip.name,
                       gameObject().Name());
        // After false the caller must leave the clip alone, since releasing `keep` may free it.
        if (!StillPlaying(controller, entry)) return false;
    }
    return true;
}

// With a looping clip of length 1 at time 0.75, a step of 0.5 plays to the end and leaves 0.25.
// The next turn wraps to 0 and counts a pass, then time_ reaches 0.25 and NormalizedTime gives
// 1.25. If an event moves the animator, the rest of the step is dropped.
void Animator::Advance(float seconds) {
    if (!controller_ || state_ < 0) return;
    const AnimatorController& controller = *controller_; // stays while events leave the animator playing
    float remaining = std::max(seconds, 0.0f);
    int transitions = 0;
    while (transitions <= kMaxTransitionsPerAdvance) {
        // Comes before the check for remaining time, so a step of zero still takes transitions
        // that are due.
        if (TakeTransition()) {
            ++transitions;
            continue;
        }
        const AnimationClip& clip = controller.StateAt(state_).clip;
        // The wrap waits until here so that transitions at the clip's end get their chance first.
        // An empty looping clip holds too; wrapping it would use no time and loop forever.
        if (atEnd_) {
            if (!clip.loop || clip.length <= 0.0f) return; // holds its last pose
            time_ = 0.0f;
            ++passes_;
            atEnd_ = false;
        }
        if (remaining <= 0.0f) return;
        const float from = time_;
        if (from + remaining < clip.length) {
            time_ = from + remaining;
            remaining = 0.0f;
            if (!FireEvents(clip, from, time_, false)) return;
            continue; // events may have set a trigger or a bool
        }
        remaining -= clip.length - from;
        time_ = clip.length;
        atEnd_ = true;
        if (!FireEvents(clip, from, clip.length, true)) return;
    }
    Log::Warning("Animator on \"{}\": more than {} transitions in one frame", gameObject().Name(),
                 kMaxTransitionsPerAdvance);
}

void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Find()) system->Register(*this);
}

void Animator::OnDisable() {
    // SetController takes its argument by value, so handing it controller_ itself works on a copy.
    if (AnimationSystem* system = AnimationSystem::Find()) system->Unregister(*this);
    // Still enabled here means the object was deactivated: it starts afresh when shown again.
    if (Enabled()) SetController(controller_);
}

} // namespace platform
