#pragma once
// Work of a simulated service that completes after a latency, run on the main thread by the service's
// RunServices hook. Work scheduled while the queue runs waits for the next pass, so no completion is ever
// delivered inside the call that caused it.

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class DeliveryQueue {
public:
    void Schedule(double dueTime, std::function<void()> work);
    // Runs, in due-time order (ties in scheduling order), the work due by `now` that was scheduled before
    // this call. Each piece runs guarded.
    void RunDue(double now, const char* context);
    void Clear() { items_.clear(); }
    bool Empty() const { return items_.empty(); }

private:
    struct Item {
        double dueTime;
        std::uint64_t order;
        std::function<void()> work;
    };
    std::vector<Item> items_;
    std::vector<Item> running_; // scratch, kept to avoid a fresh allocation each pass
    std::uint64_t nextOrder_ = 0;
};

} // namespace platform
