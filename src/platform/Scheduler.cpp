/*
 * Drives coroutines and delayed calls from the frame loop. Start resumes a sequence up to its
 * first wait, whose awaiter writes into the promise what it waits for; RunDue and RunEndOfFrame
 * later test that promise and resume what is due. Cancelled and finished items are flagged, and
 * Compact removes them once depth_ is back at 0, because passes and nested resumes address both
 * lists by index. The awaiters read Clock::current and Scheduler::current, so these must name this
 * scheduler and its clock while sequences run.
 */
#include "platform/Scheduler.h"

#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Time.h"

#include <algorithm>

namespace platform {

Scheduler* Scheduler::current = nullptr;

namespace {

const std::string* g_runningName = nullptr; // for the error line of a sequence that throws

} // namespace

// An exception ends only its own sequence. It is logged and not rethrown, so Resume finds the
// coroutine done and resumes a waiting parent as after a normal end.
void Sequence::promise_type::unhandled_exception() noexcept {
    failed = true;
    const std::string name = g_runningName && !g_runningName->empty() ? *g_runningName : "timed sequence";
    LogCaughtException("Exception in " + name);
}

void WaitSeconds::await_suspend(Sequence::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.waitKind = WaitKind::Seconds;
    promise.resumeAt = Clock::current->time + seconds;
    promise.waitFrame = Clock::current->frame;
}

void WaitNextFrame::await_suspend(Sequence::Handle handle) const noexcept {
    handle.promise().waitKind = WaitKind::NextFrame;
    handle.promise().waitFrame = Clock::current->frame;
}

void WaitEndOfFrame::await_suspend(Sequence::Handle handle) const noexcept {
    handle.promise().waitKind = WaitKind::EndOfFrame;
    handle.promise().waitFrame = Clock::current->frame;
}

Scheduler::~Scheduler() {
    for (Entry& entry : entries_)
        if (entry.coroutine) entry.coroutine.destroy();
}

void Scheduler::Start(Handle owner, Handle boundTo, std::string name, Sequence sequence) {
    // Release hands over the coroutine, which the scheduler must destroy from here on. A sequence
    // that never waits has already ended when Start returns.
    Sequence::Handle coroutine = sequence.Release();
    if (!coroutine) return;
    entries_.push_back({coroutine, owner, boundTo, std::move(name)});
    Resume(entries_.size() - 1);
}

void Scheduler::Resume(std::size_t index) {
    Sequence::Handle coroutine = entries_[index].coroutine;
    const std::string* outerName = g_runningName;
    entries_[index].running = true;
    g_runningName = &entries_[index].name; // stable: entries_ is not compacted while depth_ > 0
    ++depth_;
    // Cleared first, because the next awaiter reached inside resume() sets the new kind.
    coroutine.promise().waitKind = WaitKind::None;
    coroutine.resume();
    --depth_;
    g_runningName = outerName;
    Entry& entry = entries_[index]; // re-read: the sequence may have started others
    entry.running = false;
    const bool finished = coroutine.done();
    const Sequence::Handle parent = coroutine.promise().parent;
    // A sequence cancelled during its own run could not be destroyed then; it is suspended or done
    // now, so it can be.
    if (entry.cancelled || finished) {
        coroutine.destroy();
        entry.coroutine = {};
        // A finished entry gets the same flag, since IsRunning, RunningCount and Compact go by it.
        entry.cancelled = true;
    }
    // A finished child lets its parent go on at once, unless the parent is the one running it right now.
    if (finished && parent) {
        const std::size_t parentIndex = IndexOf(parent);
        if (parentIndex < entries_.size() && !entries_[parentIndex].cancelled && !entries_[parentIndex].running)
            Resume(parentIndex);
    }
    if (depth_ == 0) Compact();
}

std::size_t Scheduler::IndexOf(Sequence::Handle coroutine) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].coroutine == coroutine) return i;
    return entries_.size();
}

bool Scheduler::StartChild(Sequence::Handle parent, Sequence::Handle child) {
    const std::size_t parentIndex = IndexOf(parent);
    if (parentIndex >= entries_.size()) { // not scheduled: nothing to wait with
        child.destroy();
        return false;
    }
    parent.promise().waitKind = WaitKind::Child;
    child.promise().parent = parent;
    const Entry& owner = entries_[parentIndex];
    // The child takes over the parent's owner, binding and name, so Stop, StopAll and
    // ComponentDestroyed end both together.
    entries_.push_back({child, owner.owner, owner.boundTo, owner.name});
    const std::size_t childIndex = entries_.size() - 1;
    Resume(childIndex);
    // Resume clears the handle of a child that ended at once. Returning false from await_suspend
    // then lets the parent carry on without suspending.
    if (entries_[childIndex].coroutine) return true; // still running: the parent waits for it
    parent.promise().waitKind = WaitKind::None;
    return false;
}

bool Sequence::ChildAwaiter::await_suspend(Handle parent) noexcept {
    return Scheduler::current->StartChild(parent, std::exchange(child, {}));
}

// A suspended coroutine is destroyed at once. Destroying one that is executing is undefined
// behaviour, so a running entry is only flagged and Resume destroys it when control comes back.
void Scheduler::Cancel(Entry& entry) {
    if (entry.cancelled) return;
    entry.cancelled = true;
    if (!entry.running && entry.coroutine) {
        entry.coroutine.destroy();
        entry.coroutine = {};
    }
}

void Scheduler::Stop(Handle owner, std::string_view name) {
    for (Entry& entry : entries_)
        if (entry.owner == owner && entry.name == name) Cancel(entry);
}

void Scheduler::StopAll(Handle owner) {
    for (Entry& entry : entries_)
        if (entry.owner == owner) Cancel(entry);
}

bool Scheduler::IsRunning(Handle owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return !entry.cancelled && entry.owner == owner && entry.name == name;
    });
}

std::size_t Scheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.cancelled; }));
}

void Scheduler::Invoke(Handle owner, std::string name, float delaySeconds, std::function<void()> call) {
    calls_.push_back({owner, std::move(name), clock_.time + delaySeconds, clock_.frame, std::move(call)});
}

void Scheduler::CancelInvoke(Handle owner, std::string_view name) {
    // Flags instead of erasing, since a delayed call may get here while RunDue is walking calls_
    // by index.
    for (DelayedCall& call : calls_)
        if (call.owner == owner && call.name == name) call.cancelled = true;
}

void Scheduler::CancelInvokes(Handle owner) {
    for (DelayedCall& call : calls_)
        if (call.owner == owner) call.cancelled = true;
}

bool Scheduler::IsInvoking(Handle owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const DelayedCall& call) {
        return !call.cancelled && call.owner == owner && call.name == name;
    });
}

void Scheduler::OwnerDeactivated(Handle owner) {
    StopAll(owner);
    CancelInvokes(owner);
}

void Scheduler::ComponentDestroyed(Handle component) {
    for (Entry& entry : entries_)
        if (entry.owner == component || entry.boundTo == component) Cancel(entry);
    CancelInvokes(component);
}

inline bool Scheduler::IsDue(const Sequence::promise_type& promise, bool endOfFrame) const {
    switch (promise.waitKind) {
    case WaitKind::Seconds:
        // The frame test makes even a zero wait last until a later frame. The 1e-6 absorbs
        // rounding: a 0.5 s wait begun at time 10 is due from 10.499999.
        return !endOfFrame && clock_.frame > promise.waitFrame && clock_.time + 1e-6 >= promise.resumeAt;
    case WaitKind::NextFrame:
        return !endOfFrame && clock_.frame > promise.waitFrame;
    case WaitKind::EndOfFrame:
        return endOfFrame;
    case WaitKind::Child:
    case WaitKind::None:
        return false;
    }
    return false;
}

void Scheduler::RunDue() {
    ++depth_;
    // Sequences started during this pass lie beyond the count and are not visited; they have
    // already run to their first wait.
    const std::size_t sequenceCount = entries_.size();
    for (std::size_t i = 0; i < sequenceCount; ++i) {
        Entry& entry = entries_[i];
        if (!entry.cancelled && !entry.running && IsDue(entry.coroutine.promise(), false)) Resume(i);
    }

    // Due calls are collected before any runs, so a call scheduled by one of them waits for a
    // later frame.
    dueCalls_.clear();
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        const DelayedCall& call = calls_[i];
        if (!call.cancelled && clock_.frame > call.scheduledFrame && clock_.time + 1e-6 >= call.dueTime)
            dueCalls_.push_back(i);
    }
    // After a long frame, a call due at 1.5 runs before one due at 2.0 whatever their order in the
    // list; equal times keep the order of scheduling.
    std::stable_sort(dueCalls_.begin(), dueCalls_.end(),
                     [&](std::size_t a, std::size_t b) { return calls_[a].dueTime < calls_[b].dueTime; });
    for (std::size_t index : dueCalls_) {
        if (calls_[index].cancelled) continue; // cancelled by an earlier call this frame
        // Flagged before it runs, so IsInvoking is already false inside the call, and the call can
        // schedule itself again under the same name.
        calls_[index].cancelled = true;
        // Moved out because the call may add to calls_, and a reallocation would move the function
        // while it runs.
        std::function<void()> call = std::move(calls_[index].call);
        const std::string context = "Exception in delayed call " + calls_[index].name;
        RunGuarded(context, call);
    }
    --depth_;
    Compact();
}

void Scheduler::RunEndOfFrame() {
    ++depth_;
    const std::size_t sequenceCount = entries_.size();
    // Each index is visited once, so a sequence that waits for the end of the frame again during
    // this pass resumes in the next frame.
    for (std::size_t i = 0; i < sequenceCount; ++i) {
        Entry& entry = entries_[i];
        if (!entry.cancelled && !entry.running && IsDue(entry.coroutine.promise(), true)) Resume(i);
    }
    --depth_;
    Compact();
}

void Scheduler::Compact() {
    // An outer Resume or pass still holds indices into the lists, so erasing has to wait for the
    // outermost one.
    if (depth_ != 0) return;
    std::erase_if(entries_, [](const Entry& entry) { return entry.cancelled && !entry.coroutine; });
    std::erase_if(calls_, [](const DelayedCall& call) { return call.cancelled; });
}

} // namespace platform
