#pragma once
// Timed sequences: coroutines owned by a component and resumed by the frame loop.
//
//     Sequence SnakeController::ResetSpeed() {
//         co_await Wait(0.4f);
//         ...
//     }
//     StartSequence("ResetSpeed", ResetSpeed());
//
// A sequence runs at once up to its first wait. It ends when it returns, when its owner is deactivated or
// destroyed, or when the owner's sequences are stopped. Take arguments by value and keep handles, not
// pointers, to other objects across a wait. `co_await Other()` runs another sequence of the same owner to its
// end before going on.

#include "platform/CoroutineCompat.h"

#include <utility>

namespace platform {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Child };

class Sequence {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double resumeAt = 0.0;   // for Seconds: the clock time at which to resume
        long long waitFrame = 0; // the frame in which the wait began
        bool failed = false;
        coro::coroutine_handle<promise_type> parent; // the sequence waiting for this one to end

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a sequence runs it to its end, as part of the sequence that awaits it.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && noexcept { return {Release()}; }

private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables. Every wait resumes in a later frame than the one it began in, except EndOfFrame, which
// resumes after this frame's rendering.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds Wait(float seconds) {
    return {seconds};
}
inline WaitNextFrame NextFrame() {
    return {};
}
inline WaitEndOfFrame EndOfFrame() {
    return {};
}

} // namespace platform
