#pragma once
// Runs timed sequences and delayed calls for their owning components.

#include "platform/Handle.h"
#include "platform/Sequence.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Clock;

class Scheduler {
public:
    static Scheduler* current;

    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts the sequence and runs it up to its first wait. `boundTo` also ends it when destroyed.
    void Start(Handle owner, Handle boundTo, std::string name, Sequence sequence);
    void Stop(Handle owner, std::string_view name);
    void StopAll(Handle owner);
    bool IsRunning(Handle owner, std::string_view name) const;
    std::size_t RunningCount() const;

    void Invoke(Handle owner, std::string name, float delaySeconds, std::function<void()> call);
    void CancelInvoke(Handle owner, std::string_view name);
    void CancelInvokes(Handle owner);
    bool IsInvoking(Handle owner, std::string_view name) const;

    // The owner was deactivated: its sequences and delayed calls end.
    void OwnerDeactivated(Handle owner);
    // The component is gone: what it owns and what runs its code end.
    void ComponentDestroyed(Handle component);

    // Runs `child` for the running sequence `parent`, which waits until it ends; false if it ended at once.
    bool StartChild(Sequence::Handle parent, Sequence::Handle child);

    // Frame steps: due sequences and delayed calls; then, after rendering, the end-of-frame waits.
    void RunDue();
    void RunEndOfFrame();

private:
    struct Entry {
        Sequence::Handle coroutine;
        Handle owner;
        Handle boundTo;
        std::string name;
        bool running = false;
        bool cancelled = false;
    };
    struct DelayedCall {
        Handle owner;
        std::string name;
        double dueTime;
        long long scheduledFrame;
        std::function<void()> call;
        bool cancelled = false;
    };

    void Resume(std::size_t index);
    std::size_t IndexOf(Sequence::Handle coroutine) const;
    void Cancel(Entry& entry);
    bool IsDue(const Sequence::promise_type& promise, bool endOfFrame) const;
    void Compact();

    const Clock& clock_;
    std::vector<Entry> entries_;
    std::vector<DelayedCall> calls_;
    std::vector<std::size_t> dueCalls_; // scratch
    int depth_ = 0;                     // nesting of resumes and calls; compact only at 0
};

} // namespace platform
