/*
 * Runs posted jobs one at a time in posting order, on a thread of its own or, under Emscripten,
 * inside Post itself. In the threaded form work_, busy_ and stopping_ are shared under mutex_, and
 * changed_ wakes whoever waits on them.
 */
#include "platform/services/remote/WorkerQueue.h"

#include "platform/Log.h"
#include "platform/Runtime.h"

#include <exception>
#include <string>

namespace platform {

#ifdef __EMSCRIPTEN__
// A web page has no threads (shared memory needs a cross-origin isolated page, which a phone opening the game
// over the local network does not get): posted work runs in place, in order.
WorkerQueue::WorkerQueue(Runtime& runtime) : runtime_(runtime) {}

WorkerQueue::~WorkerQueue() = default;

void WorkerQueue::Post(std::function<void()> work) {
    RunOne(work);
}

void WorkerQueue::WaitIdle() {}

void WorkerQueue::Run() {}
#else
WorkerQueue::WorkerQueue(Runtime& runtime) : runtime_(runtime), thread_([this] { Run(); }) {}

WorkerQueue::~WorkerQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WorkerQueue::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    // Run and WaitIdle wait on the same condition, so waking just one waiter could pick the wrong
    // one.
    changed_.notify_all();
}

void WorkerQueue::WaitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return work_.empty() && !busy_; });
}

void WorkerQueue::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        // An empty queue here means stopping_ is set; work still queued at that point is run
        // first.
        if (work_.empty()) return;
        std::function<void()> work = std::move(work_.front());
        work_.pop_front();
        // Set under the same lock that removed the item, so WaitIdle cannot take an emptied queue
        // for finished work.
        busy_ = true;
        lock.unlock();
        RunOne(work);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}
#endif

void WorkerQueue::RunOne(const std::function<void()>& work) {
    std::string failure;
    // An exception leaving the thread's function would end the program.
    try {
        work();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    if (!failure.empty())
        runtime_.PostToMainThread([failure] { Log::Error("Exception in work on a worker thread: {}", failure); });
}

} // namespace platform
