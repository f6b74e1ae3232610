#pragma once
// Every game callback runs guarded: an exception ends that callback with one error line and the frame goes on.

#include "platform/Log.h"

#include <exception>
#include <string_view>

namespace platform {

template <class Callback> void RunGuarded(std::string_view context, Callback&& callback) noexcept {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error("{}: {}", context, e.what());
    } catch (...) {
        Log::Error("{}: unknown exception", context);
    }
}

} // namespace platform
