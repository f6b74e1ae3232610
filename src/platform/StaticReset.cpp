/*
 * Collects reset functions in one list and runs them in the order they were registered.
 */
#include "platform/StaticReset.h"

#include <vector>

namespace platform {
namespace {

std::vector<std::function<void()>>& Resets() {
    // Built on first use, so statics in other files can register during startup.
    static std::vector<std::function<void()>> resets;
    return resets;
}

} // namespace

StaticReset::StaticReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void StaticReset::RunAll() {
    for (const auto& reset : Resets())
        reset();
}

} // namespace platform
