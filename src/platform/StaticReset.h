#pragma once
// Process-wide static state registers a reset here; every new Runtime runs them all, so it starts as a new
// process would. Declare one next to the statics it resets:
//
//     static platform::StaticReset resetCash([] { SnakeController::m_cash = 1; });

#include <functional>

namespace platform {

class StaticReset {
public:
    explicit StaticReset(std::function<void()> reset);
    static void RunAll();
};

} // namespace platform
