/*
 * Builds the state machines for the animated objects as plain data: states with a length and a
 * loop flag, and transitions driven by a trigger, a bool or the end of a clip. Make finishes each
 * controller before storing it, since the struct holds them as const.
 */
#include "content/Animations.h"

using namespace platform;

namespace {

std::shared_ptr<AnimatorController> Looping(const char* idle, float seconds) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState({idle, seconds, true});
    return controller;
}

// A trigger that plays `state` once and goes back to the idle state.
void AddOneShot(AnimatorController& controller, const char* idle, const char* trigger, float seconds) {
    controller.AddTrigger(trigger);
    controller.AddState({trigger, seconds, false});
    controller.AddTransition({.from = "", .to = trigger, .trigger = trigger});
    // The way back needs no second trigger: a "GetDonut" of 0.8 seconds returns to "Idle" when its
    // clip ends.
    controller.AddTransition({.from = trigger, .to = idle, .atClipEnd = true});
}

} // namespace

SceneAnimations SceneAnimations::Make() {
    SceneAnimations a;
    a.crusher = Looping("Crush", 1.6f);

    auto customer = Looping("Idle", 2.0f);
    AddOneShot(*customer, "Idle", "GetDonut", 0.8f);
    customer->AddTrigger("Walk");
    customer->AddState({"Walk", 1.0f, true});
    customer->AddTransition({.from = "", .to = "Walk", .trigger = "Walk"});
    customer->AddBool("NoDonut");
    customer->AddState({"Sad", 1.5f, true});
    // Leads out of "Idle" only, so the bool does not cut short "Walk" or "GetDonut".
    customer->AddTransition({.from = "Idle", .to = "Sad", .boolName = "NoDonut"});
    a.customer = customer;

    // A thief that has taken a piece stays eating it.
    auto thief = Looping("Idle", 1.5f);
    thief->AddBool("Eat");
    thief->AddState({"Eat", 1.2f, true});
    thief->AddTransition({.from = "Idle", .to = "Eat", .boolName = "Eat"});
    a.thief = thief;

    auto unicorn = Looping("Idle", 2.0f);
    unicorn->AddBool("Hit");
    // The hit comes 0.5 seconds in and the other event at the clip's end. Both names must match,
    // letter for letter, the operations registered for UnicornScript.
    unicorn->AddState({"Hit", 1.5f, false, {{0.5f, "UnicornHitEvent"}, {1.5f, "AnimCompletetEvent"}}});
    unicorn->AddTransition({.from = "Idle", .to = "Hit", .boolName = "Hit"});
    a.unicorn = unicorn;

    auto plate = Looping("Idle", 1.0f);
    AddOneShot(*plate, "Idle", "Plate", 0.3f);
    a.plate = plate;
    return a;
}
