#pragma once
// One background thread that runs posted work in order. Work must not touch the game: it may set atomic flags
// and hand results to the main thread with Runtime::PostToMainThread. An exception thrown by a piece of work
// is logged on the main thread, because the log is main-thread only.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class Runtime;

class WorkerQueue {
public:
    // Failures are reported to `runtime`'s main thread.
    explicit WorkerQueue(Runtime& runtime);
    // Finishes the work already posted, then stops the thread.
    ~WorkerQueue();
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    // Thread-safe.
    void Post(std::function<void()> work);
    // Blocks until every piece posted so far has run; for tests and shutdown, never for the game's frames.
    void WaitIdle();

private:
    void Run();
    // Runs one piece of work; a failure goes to the main thread's log.
    void RunOne(const std::function<void()>& work);

    Runtime& runtime_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> work_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_; // last, so that it starts after everything it reads
};

} // namespace platform
