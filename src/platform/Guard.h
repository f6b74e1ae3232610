#pragma once
// Every game callback runs guarded: an exception ends that callback with one error line and the frame goes on.

#include <string>
#include <string_view>

namespace platform {

// Logs the exception being handled as "<context>: <what>"; only inside a catch block.
void LogCaughtException(std::string_view context) noexcept;

// Runs `callback`; an exception it throws becomes one error line headed by `context()`, which is only built then.
template <class Context, class Callback> void RunGuardedLazily(Context&& context, Callback&& callback) noexcept {
    try {
        callback();
    } catch (...) {
        LogCaughtException(context());
    }
}

template <class Callback> void RunGuarded(std::string_view context, Callback&& callback) noexcept {
    RunGuardedLazily([context] { return context; }, callback);
}

} // namespace platform
