/*
 * Keeps timed work and runs what is due in one pass, taking it out of the queue first.
 */
#include "platform/services/ads/DeliveryQueue.h"

#include "platform/Guard.h"

#include <algorithm>

namespace platform {

void DeliveryQueue::Schedule(double dueTime, std::function<void()> work) {
    items_.push_back({dueTime, nextOrder_++, std::move(work)});
}

void DeliveryQueue::RunDue(double now, const char* context) {
    running_.clear();
    // The tolerance lets work due at this instant run despite rounding in the sum that gave its
    // due time.
    auto notDue = std::stable_partition(items_.begin(), items_.end(),
                                        [now](const Item& item) { return item.dueTime <= now + 1e-9; });
    std::move(items_.begin(), notDue, std::back_inserter(running_));
    items_.erase(items_.begin(), notDue);
    std::sort(running_.begin(), running_.end(), [](const Item& a, const Item& b) {
        return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.order < b.order;
    });
    // Swap out so that work which schedules more work cannot disturb this pass.
    std::vector<Item> batch;
    batch.swap(running_);
    for (Item& item : batch)
        RunGuarded(context, item.work);
    // Frees the finished work but hands the buffer back for the next pass.
    batch.clear();
    running_.swap(batch);
}

} // namespace platform
