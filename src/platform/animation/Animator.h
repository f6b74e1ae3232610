#pragma once
// Plays an AnimatorController on its object: keeps the bool and trigger parameters, moves between states and
// sends each clip event to the object's components (Operations::Send) when the clip's time passes it. The
// animation system advances every enabled animator once a frame, after Update, by the frame's delta time.
//
// Events fire in time order and exactly once per pass of the clip, however long the frame: a long frame plays
// the rest of the clip, its transitions and the next clip's events in turn. Disabling the component freezes the
// animator where it is; deactivating its object returns it to the default state with the initial parameters.

#include "platform/Component.h"
#include "platform/animation/AnimatorController.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace platform {

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Starts the controller's default state with its initial parameters.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return controller_.get(); }

    // Parameters the controller does not declare are kept but warned about: no transition reads them.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // Jumps to the start of a state; an unknown name is an error line and changes nothing.
    void Play(std::string_view state);
    void Advance(float seconds);

    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view state) const { return controller_ && CurrentStateName() == state; }
    // Completed passes of a looping clip plus the fraction of the current one; 1 at the end of a held clip.
    float NormalizedTime() const;
    float StateTime() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool TakeTransition();
    // What a search of the transitions depends on, besides the controller: a search that found none finds none
    // again until one of these changes.
    struct SearchKey {
        int state;
        bool atEnd;
        long long parameters;
        bool operator==(const SearchKey&) const = default;
    };
    SearchKey KeyOfSearch() const { return {state_, atEnd_, parameterChanges_}; }
    bool Holds(const AnimatorController::Transition& transition) const;
    void Enter(int state);
    // Fires the events in [from, to), or [from, to] when the pass ends at `to`; false once an event has moved
    // the animator elsewhere (disabled it, changed its state or its controller).
    bool FireEvents(const AnimationClip& clip, float from, float to, bool passEnds);
    bool StillPlaying(const AnimatorController* controller, long long entry) const;
    void ResetParameters();
    void WarnIfUndeclared(std::string_view name) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::map<std::string, bool, std::less<>> bools_;
    std::set<std::string, std::less<>> triggers_; // set and not yet consumed
    int state_ = -1;
    float time_ = 0.0f;     // seconds into the current pass of the clip
    int passes_ = 0;        // completed passes of a looping clip
    bool atEnd_ = false;    // the current pass has reached the clip's end
    long long entries_ = 0; // counts state entries, so an event can tell it moved the animator
    long long parameterChanges_ = 0;
    std::optional<SearchKey> foundNone_; // the last search that found no transition to take
};

} // namespace platform
