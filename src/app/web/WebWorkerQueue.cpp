// The page has no threads (shared memory needs a cross-origin isolated page, which a phone opening the game
// over the local network does not get): posted work runs in place, in order, and failures still reach the log
// on the main thread's next frame.

#include "platform/services/remote/WorkerQueue.h"

#include "platform/Log.h"
#include "platform/Runtime.h"

#include <exception>
#include <string>

namespace platform {

WorkerQueue::WorkerQueue(Runtime& runtime) : runtime_(runtime) {}

WorkerQueue::~WorkerQueue() = default;

void WorkerQueue::Post(std::function<void()> work) {
    std::string failure;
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

void WorkerQueue::WaitIdle() {}

void WorkerQueue::Run() {}

} // namespace platform
