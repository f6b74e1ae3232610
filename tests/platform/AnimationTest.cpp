/*
 * Checks how the animator moves between states and sends clip events, and how blend shape weights
 * and particle effects keep to their limits. Most cases share a fixture with one walking object:
 * its animator runs the controller, clip events go by name to registered operations, and a
 * listener component notes each with its frame number. Time moves in two ways: running frames
 * steps the whole runtime by 1/60 s, while advancing the animator directly leaves the frame count
 * at 0. The controller, blend shape and particle tests build their own objects.
 */
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Runtime.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/SkinnedMesh.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::ElementsAre;

// Hears the animation events sent to its object, with the frame they arrived on.
struct Listener : Component {
    std::vector<std::string> heard;
    void Hear(const std::string& what) { heard.push_back(what + " @" + std::to_string(Time::FrameCount())); }
};

// Idle is added first and is the state play begins in. The transition to Hit names no source
// state, so it can be taken from Idle and from Walk alike.
std::shared_ptr<AnimatorController> WalkerController() {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddTrigger("Walk");
    controller->AddBool("Hit");
    controller->AddState({"Idle", 1.0f, true, {{0.2f, "Blink"}}});
    // The events are listed out of time order on purpose of the checks: the one at 0.105 s must
    // still fire before the one at 0.305 s. The number in braces is handed to the operation as its
    // foot argument.
    controller->AddState({"Walk", 0.51f, false, {{0.305f, "Step", {2}}, {0.105f, "Step", {1}}}});
    controller->AddState({"Hit", 0.5f, false});
    controller->AddTransition({.from = "Idle", .to = "Walk", .trigger = "Walk"});
    controller->AddTransition({.from = "Walk", .to = "Idle", .atClipEnd = true});
    controller->AddTransition({.to = "Hit", .boolName = "Hit"});
    controller->AddTransition({.from = "Hit", .to = "Idle", .boolName = "Hit", .boolValue = false});
    return controller;
}

struct AnimationTest : ::testing::Test {
    // Clip events find their receiver by these operation names, so "Step" and "Blink" must match
    // the names in the controller's states. One operation takes an argument and the other none.
    AnimationTest() {
        Operations::For<Listener>("Listener")
            .Add("Step", [](Listener& target, int foot) { target.Hear("Step " + std::to_string(foot)); }, {"foot"})
            .Add("Blink", [](Listener& target) { target.Hear("Blink"); });
    }
    // Members are built in declaration order and destroyed in reverse, so the runtime has to stay
    // first: the objects below are created while it exists. The references don't own what they
    // name.
    Runtime runtime;
    GameObject& walker = GameObject::Create("Walker");
    Animator& animator = walker.AddComponent<Animator>(WalkerController());
    Listener& listener = walker.AddComponent<Listener>();
};

// The frame that takes the trigger also advances the new clip, so the walk stands at n/60 s after
// frame n.
TEST_F(AnimationTest, TriggerPlaysTheNextStateAndItsEventsFireOnceEachAtTheirTimes) {
    animator.SetTrigger("Walk");
    runtime.Frame();
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    EXPECT_FALSE(animator.IsTriggerSet("Walk")); // consumed by the transition

    runtime.RunFrames(29); // frame 30: 0.5 s into the walk
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f / 0.51f, 1e-4f);
    // 0.105 s is passed on frame 7 (7/60 s), 0.305 s on frame 19.
    EXPECT_THAT(listener.heard, ElementsAre("Step 1 @7", "Step 2 @19"));

    // The 0.51 s walk ends on frame 31 (31/60 = 0.517 s). By frame 40 Idle has run about 0.157 s,
    // short of its blink at 0.2 s, so nothing new is heard.
    runtime.RunFrames(10);
    EXPECT_EQ(animator.CurrentStateName(), "Idle"); // back at the walk's end, on frame 31
    EXPECT_THAT(listener.heard, ElementsAre("Step 1 @7", "Step 2 @19"));
}

TEST_F(AnimationTest, LongFrameFiresEveryEventInOrderAcrossTransitionsAndLoops) {
    animator.Play("Walk");
    // This stops between the two steps, past 0.105 s but short of 0.305 s. The walk then has 0.31
    // s left, and 2.8 - 0.31 gives the 2.49 s of idle with blinks at 0.2, 1.2 and 2.2 s.
    animator.Advance(0.2f);
    // The rest of the walk, the transition at its end, then 2.49 s of the looping idle: three blinks.
    animator.Advance(2.8f);
    EXPECT_THAT(listener.heard, ElementsAre("Step 1 @0", "Step 2 @0", "Blink @0", "Blink @0", "Blink @0"));
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    // For a looping state the normalized time keeps counting past 1: two whole loops and 0.49 of
    // the third.
    EXPECT_NEAR(animator.NormalizedTime(), 2.49f, 1e-4f);
}

TEST_F(AnimationTest, BoolTransitionsFollowTheParameterAndAHeldClipStaysAtItsEnd) {
    animator.SetBool("Hit", true);
    // The 0.5 s clip is over after about 30 frames. The other 30 show that it neither loops nor
    // leaves while the bool stays true.
    runtime.RunFrames(60);
    EXPECT_EQ(animator.CurrentStateName(), "Hit"); // from any state, but never re-entered while the bool holds
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
    EXPECT_TRUE(animator.GetBool("Hit"));

    animator.SetBool("Hit", false);
    runtime.Frame();
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

TEST_F(AnimationTest, DisabledAnimatorFreezesAndDeactivationStartsItAfresh) {
    animator.SetTrigger("Walk");
    // Twelve frames are 0.2 s, between the two steps, so a clock that ran on while disabled would
    // show up as a second step and a return to Idle.
    runtime.RunFrames(12);
    const float frozenAt = animator.StateTime();

    animator.SetEnabled(false);
    runtime.RunFrames(60);
    EXPECT_EQ(animator.CurrentStateName(), "Walk");
    EXPECT_FLOAT_EQ(animator.StateTime(), frozenAt);
    EXPECT_THAT(listener.heard, ElementsAre("Step 1 @7"));

    animator.SetEnabled(true);
    runtime.Frame();
    EXPECT_FLOAT_EQ(animator.StateTime(), frozenAt + runtime.clock().frameDelta);

    // No frame runs between setting the bool and deactivating, so the animator is still in Walk
    // here. Deactivation has to clear the state, its time and the parameter together; a surviving
    // bool would send it to Hit on the next frame.
    animator.SetBool("Hit", true);
    walker.SetActive(false);
    walker.SetActive(true);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FALSE(animator.GetBool("Hit"));
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.0f);
}

TEST_F(AnimationTest, EventsWithoutReceiverAndUnknownNamesAreReportedNotFatal) {
    // This controller has no parameters and one state, so the trigger, the state name and the
    // event each miss in their own way. None of them may throw or move the animator out of Swing.
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState({"Swing", 1.0f, true, {{0.1f, "Nobody.Listens"}}});
    animator.SetController(controller);
    animator.SetTrigger("Walk");
    animator.Play("Fly");
    animator.Advance(0.5f);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "has no receiver"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Warning, "parameter \"Walk\" does not exist"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "no state \"Fly\""));
    EXPECT_EQ(animator.CurrentStateName(), "Swing");
}

// Swaps its object's animator to a walker when a clip tells it to; the clip's controller then has no other owner.
struct Swapper : Component {
    void Swap() { gameObject().GetComponent<Animator>()->SetController(WalkerController()); }
};

TEST_F(AnimationTest, AnEventThatSwapsTheControllerEndsTheFrameAndTheNewOnePlaysOnTheNext) {
    Operations::For<Swapper>("Swapper").Add("Swap", &Swapper::Swap);
    walker.AddComponent<Swapper>();
    auto swinging = std::make_shared<AnimatorController>();
    swinging->AddState({"Swing", 1.0f, true, {{0.1f, "Swap"}, {0.2f, "Blink"}}});
    // Moving the pointer in leaves the test without a share of the controller, so the swap can
    // release it while its events are still being sent.
    animator.SetController(std::move(swinging));
    // Half a second passes both events, but the swap at 0.1 s drops the remaining 0.4 s. Had that
    // gone to the new controller, Idle would stand at 0.4 s and have blinked.
    animator.Advance(0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.0f);
    EXPECT_TRUE(listener.heard.empty()); // the old clip's later event is not sent
    animator.Advance(0.25f);
    EXPECT_THAT(listener.heard, ElementsAre("Blink @0")); // the walker's idle blinks at 0.2 s
}

TEST(AnimatorControllerTest, RejectsTransitionsItCouldNeverTake) {
    AnimatorController controller;
    controller.AddTrigger("Go");
    controller.AddBool("Open");
    controller.AddState({"A", 1.0f});
    controller.AddState({"B", 1.0f});
    // In order: an unknown target, an unknown source, a bool used as a trigger, a trigger used as
    // a bool, and a transition with no condition at all.
    const AnimatorTransition bad[] = {
        {.from = "A", .to = "C", .trigger = "Go"},
        {.from = "Z", .to = "B", .trigger = "Go"},
        {.from = "A", .to = "B", .trigger = "Open"},
        {.from = "A", .to = "B", .boolName = "Go"},
        {.from = "A", .to = "B"},
    };
    for (const AnimatorTransition& transition : bad)
        EXPECT_THROW(controller.AddTransition(transition), std::invalid_argument) << transition.to;
    // State names must be unique, and triggers and bools share one set of names.
    EXPECT_THROW(controller.AddState({"A", 2.0f}), std::invalid_argument);
    EXPECT_THROW(controller.AddBool("Go"), std::invalid_argument);
}

TEST(EffectsTest, BlendShapeWeightsAreKeptInRangeAndABadIndexThrows) {
    Runtime runtime;
    // Three shapes give the valid indices 0 to 2. Weights outside 0 to 100 are clamped, while a
    // bad index throws on reading as well as writing.
    SkinnedMesh& face = GameObject::Create("Face").AddComponent<SkinnedMesh>(3);
    face.SetBlendShapeWeight(2, 100.0f);
    face.SetBlendShapeWeight(0, 140.0f);
    face.SetBlendShapeWeight(1, -5.0f);
    EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(2), 100.0f);
    EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(0), 100.0f);
    EXPECT_FLOAT_EQ(face.GetBlendShapeWeight(1), 0.0f);
    EXPECT_THROW(face.SetBlendShapeWeight(3, 50.0f), std::out_of_range);
    EXPECT_THROW(face.GetBlendShapeWeight(-1), std::out_of_range);
}

TEST(EffectsTest, ParticleEffectStopsAfterItsDurationUnlessLoopingAndPlayStartsItOver) {
    Runtime runtime;
    ParticleEffect& splash = GameObject::Create("Splash").AddComponent<ParticleEffect>();
    splash.duration = 0.5f;
    splash.Play();
    runtime.RunFrames(20);
    EXPECT_TRUE(splash.IsPlaying());
    // Without the restart the effect would end 30 frames after the first call. Here 40 frames have
    // passed in total but 20 since the restart, so it still plays; 11 more make 31/60 = 0.517 s
    // and end it.
    splash.Play(); // a new burst, and the time starts again
    runtime.RunFrames(20);
    EXPECT_TRUE(splash.IsPlaying());
    runtime.RunFrames(11);
    EXPECT_FALSE(splash.IsPlaying());
    EXPECT_EQ(splash.PlayCount(), 2);

    splash.loop = true;
    splash.Play();
    runtime.RunFrames(120);
    EXPECT_TRUE(splash.IsPlaying());
    // Deactivation ends even a looping effect. Enabling with the flag set then counts as a play of
    // its own, the fourth.
    splash.gameObject().SetActive(false);
    EXPECT_FALSE(splash.IsPlaying());

    splash.playOnEnable = true; // shown by activating its object
    splash.gameObject().SetActive(true);
    EXPECT_TRUE(splash.IsPlaying());
    EXPECT_EQ(splash.PlayCount(), 4);
}

} // namespace
} // namespace platform
