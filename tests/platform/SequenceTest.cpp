/*
 * Tests sequences, coroutines that a component starts and the Runtime's scheduler resumes frame by
 * frame, along with delayed calls and work posted from other threads. The Recorder component notes
 * its updates and the steps of its sequences in one list, so the order within a frame can be
 * compared as text. Frames last 1/60 second, which turns each wait into an exact number of frames.
 * A running sequence is tied to an owner and ends with it.
 */
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace platform {
namespace {

using ::testing::ElementsAre;

struct Recorder : Component {
    std::vector<std::string> events;
    // -1 means not resumed yet.
    long long resumedFrame = -1;

    // The note is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference to the caller's temporary would dangle after the wait.
    Sequence WaitThenNote(float seconds, std::string note) {
        co_await Wait(seconds);
        resumedFrame = Time::FrameCount();
        events.push_back(std::move(note));
    }
    // Never ends by itself, so when it stops running, something outside has stopped it.
    Sequence Ticks() {
        for (int i = 0;; ++i) {
            events.push_back("tick " + std::to_string(i));
            co_await NextFrame();
        }
    }
    Sequence AtEndOfFrame() {
        co_await EndOfFrame();
        events.push_back("end of frame " + std::to_string(Time::FrameCount()));
    }
    Sequence Failing() {
        // Waiting first moves the exception out of StartSequence and into a later frame, where the
        // scheduler is the one resuming.
        co_await NextFrame();
        throw std::out_of_range("index 9 out of range");
    }
    Sequence Inner(std::string label, float seconds) {
        events.push_back(label + " begins");
        // With 0 seconds there is no wait at all, so the whole body runs inside the caller's step.
        if (seconds > 0.0f) co_await Wait(seconds);
        events.push_back(label + " ends");
    }
    Sequence Outer() {
        co_await Inner("at once", 0.0f);
        co_await Inner("waiting", 0.1f);
        events.push_back("outer ends at frame " + std::to_string(Time::FrameCount()));
    }
    void Update() override { events.push_back("update " + std::to_string(Time::FrameCount())); }
};

struct SequenceTest : ::testing::Test {
    Runtime runtime;
    // Must stay below runtime, so that the Runtime exists when the object is created.
    Recorder& recorder = GameObject::Create("Recorder").AddComponent<Recorder>();
};

TEST_F(SequenceTest, WaitResumesOnTheFirstFrameWhoseTimeHasReachedTheEnd) {
    runtime.RunFrames(3); // time 0.05
    recorder.StartSequence("Reset", recorder.WaitThenNote(0.4f, "done"));
    // Three frames are 0.05 s, so the wait ends at 0.45 s, which is frame 27; after 26 frames the
    // time is about 0.433. As 0.4f lies slightly above 0.4, an exact comparison in double would
    // resume one frame late.
    runtime.RunFrames(23);
    EXPECT_EQ(recorder.resumedFrame, -1);
    runtime.Frame(); // frame 27: 0.45 = 0.05 + 0.4
    EXPECT_EQ(recorder.resumedFrame, 27);
}

TEST_F(SequenceTest, SequenceRunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    recorder.StartSequence(recorder.Ticks());
    EXPECT_THAT(recorder.events, ElementsAre("tick 0"));
    recorder.events.clear();
    runtime.RunFrames(2);
    // Within a frame, Update comes before the sequences that waited for that frame.
    EXPECT_THAT(recorder.events, ElementsAre("update 1", "tick 1", "update 2", "tick 2"));
}

TEST_F(SequenceTest, EndOfFrameResumesAfterThisFramesUpdates) {
    // Running a frame first puts the start between frames 1 and 2, so the end awaited is that of
    // frame 2.
    runtime.Frame();
    recorder.events.clear();
    recorder.StartSequence(recorder.AtEndOfFrame());
    runtime.Frame();
    EXPECT_THAT(recorder.events, ElementsAre("update 2", "end of frame 2"));
}

TEST_F(SequenceTest, SequencesEndWhenTheOwnerIsDeactivatedDestroyedOrStopped) {
    struct Case {
        const char* what;
        std::function<void(Recorder&)> end;
    };
    const Case cases[] = {
        {"deactivated", [](Recorder& r) { r.gameObject().SetActive(false); }},
        {"destroyed", [](Recorder& r) { Destroy(r.gameObject()); }},
        {"stopped by name", [](Recorder& r) { r.StopSequence("Ticks"); }},
        {"all stopped", [](Recorder& r) { r.StopAllSequences(); }},
    };
    for (const Case& c : cases) {
        Runtime fresh;
        Recorder& owner = GameObject::Create("Owner").AddComponent<Recorder>();
        owner.SetEnabled(false); // keep Update out of the journal
        // "tick 0" is noted within this call, so a journal with nothing more shows that no step
        // ran after the end.
        owner.StartSequence("Ticks", owner.Ticks());
        Ref<Recorder> ownerRef(owner);
        EXPECT_TRUE(owner.IsSequenceRunning("Ticks")) << c.what;
        c.end(owner);
        fresh.RunFrames(1);
        EXPECT_EQ(fresh.scheduler().RunningCount(), 0u) << c.what;
        // In the "destroyed" row the component is gone by now and the Ref reads as empty; using
        // owner there would touch a dead object.
        if (ownerRef) {
            EXPECT_THAT(ownerRef->events, ElementsAre("tick 0")) << c.what;
        }
    }
}

TEST_F(SequenceTest, SequenceStartedOnAnotherOwnerEndsWithThatOwner) {
    Recorder& manager = GameObject::Create("Manager").AddComponent<Recorder>();
    // The code and its data belong to recorder while the lifetime follows manager, so recorder
    // itself must stay alive as long as the sequence runs.
    recorder.StartSequenceOn(manager, "Revive", recorder.Ticks());
    recorder.gameObject().SetActive(false); // the code's own object going inactive does not stop it
    runtime.Frame();
    EXPECT_EQ(runtime.scheduler().RunningCount(), 1u);
    manager.gameObject().SetActive(false);
    runtime.Frame();
    EXPECT_EQ(runtime.scheduler().RunningCount(), 0u);
}

TEST_F(SequenceTest, AwaitingASequenceRunsItToItsEndFirst) {
    recorder.SetEnabled(false);
    recorder.StartSequence("Outer", recorder.Outer());
    EXPECT_THAT(recorder.events, ElementsAre("at once begins", "at once ends", "waiting begins"));
    runtime.RunFrames(6); // 0.1 s
    // Six frames make 0.1 s, and the outer sequence goes on in the same frame in which the awaited
    // one ends.
    EXPECT_THAT(recorder.events, ElementsAre("at once begins", "at once ends", "waiting begins", "waiting ends",
                                             "outer ends at frame 6"));
    EXPECT_EQ(runtime.scheduler().RunningCount(), 0u);

    recorder.events.clear();
    recorder.StartSequence("Outer", recorder.Outer());
    recorder.StopSequence("Outer"); // stops the awaited one with it
    runtime.RunFrames(10);
    EXPECT_THAT(recorder.events, ElementsAre("at once begins", "at once ends", "waiting begins"));
    EXPECT_EQ(runtime.scheduler().RunningCount(), 0u);
}

TEST_F(SequenceTest, AnExceptionEndsTheSequenceWithOneErrorLine) {
    recorder.StartSequence("Failing", recorder.Failing());
    // The first frame resumes the sequence and it throws; the exception must not leave this call,
    // and the log line carries the name given at the start.
    runtime.RunFrames(3);
    EXPECT_FALSE(recorder.IsSequenceRunning("Failing"));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "Exception in Failing: index 9 out of range"));
}

TEST_F(SequenceTest, DelayedCallsFireOnceAndCanBeCancelled) {
    int shown = 0, loaded = 0;
    recorder.Invoke("ShowUnlockPanel", 2.0f, [&] { ++shown; });
    recorder.Invoke("LoadInterstitial", 1.0f, [&] { ++loaded; });
    EXPECT_TRUE(recorder.IsInvoking("ShowUnlockPanel"));
    recorder.CancelInvoke("LoadInterstitial");
    EXPECT_FALSE(recorder.IsInvoking("LoadInterstitial"));

    runtime.RunSeconds(1.95);
    EXPECT_EQ(shown, 0);
    // Brings the total to 2.95 s, past both delays, so loaded staying 0 is due to the
    // cancellation.
    runtime.RunSeconds(1.0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(recorder.IsInvoking("ShowUnlockPanel"));
}

TEST_F(SequenceTest, DeactivationCancelsDelayedCalls) {
    int calls = 0;
    recorder.Invoke("Later", 0.1f, [&] { ++calls; });
    recorder.gameObject().SetActive(false);
    runtime.RunSeconds(0.5);
    EXPECT_EQ(calls, 0);
}

TEST_F(SequenceTest, WorkPostedFromAnotherThreadRunsOnTheMainThreadNextFrame) {
    bool ran = false;
    std::thread worker([&] { runtime.PostToMainThread([&] { ran = true; }); });
    // After the join no other thread is left that could set ran, so the check below shows that
    // posting alone runs nothing.
    worker.join();
    EXPECT_FALSE(ran);
    runtime.Frame();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace platform
