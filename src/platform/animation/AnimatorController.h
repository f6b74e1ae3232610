#pragma once
// The state machine an Animator plays, built by content code and shared by every animator that uses it:
// parameters (bools and triggers), named states each playing a clip, and transitions between them.
//
//     auto unicorn = std::make_shared<AnimatorController>();
//     unicorn->AddBool("Hit");
//     unicorn->AddState({"Idle", 2.0f, true});
//     unicorn->AddState({"Hit", 1.5f, false, {{0.5f, "UnicornHitEvent"}, {1.5f, "AnimCompletetEvent"}}});
//     unicorn->AddTransition({.from = "Idle", .to = "Hit", .boolName = "Hit"});
//
// A transition fires when all of its conditions hold: its trigger is set (and is then consumed), its bool has
// the wanted value, and, with `atClipEnd`, the current clip has reached its end. Transitions from any state are
// tried first, then the current state's own, each in the order they were added.

#include "platform/animation/AnimationClip.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AnimatorTransition {
    std::string from{}; // empty: from any state (never into the state already playing)
    std::string to{};
    std::string trigger{};
    std::string boolName{};
    bool boolValue = true;
    bool atClipEnd = false;
};

class AnimatorController {
public:
    enum class ParameterKind { Bool, Trigger };
    struct Parameter {
        ParameterKind kind;
        bool initial = false;
    };
    struct Transition {
        int from; // -1: any state
        int to;
        std::string trigger;
        std::string boolName;
        bool boolValue;
        bool atClipEnd;
    };
    struct State {
        std::string name;
        AnimationClip clip; // its events sorted by time
    };

    // Each throws std::invalid_argument on a duplicate or unknown name, or a transition without a condition.
    void AddBool(std::string name, bool initial = false);
    void AddTrigger(std::string name);
    // The first state added is the default one.
    void AddState(AnimationClip clip) {
        std::string name = clip.name;
        AddState(std::move(name), std::move(clip));
    }
    void AddState(std::string name, AnimationClip clip);
    void AddTransition(const AnimatorTransition& transition);
    void SetDefaultState(std::string_view name);

    int StateIndex(std::string_view name) const; // -1 when there is none
    const State& StateAt(int index) const;
    int StateCount() const { return static_cast<int>(states_.size()); }
    int DefaultState() const { return defaultState_; }
    const Parameter* FindParameter(std::string_view name) const;
    const std::map<std::string, Parameter, std::less<>>& Parameters() const { return parameters_; }
    const std::vector<Transition>& Transitions() const { return transitions_; }

private:
    int RequireState(std::string_view name) const;
    void RequireParameter(const std::string& name, ParameterKind kind) const;

    std::map<std::string, Parameter, std::less<>> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_; // in the order added
    int defaultState_ = -1;
};

} // namespace platform
