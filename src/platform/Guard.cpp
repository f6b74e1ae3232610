/*
 * Rethrows the exception being handled to sort it by type; with none being handled, the bare throw
 * ends the program.
 */
#include "platform/Guard.h"

#include "platform/Log.h"

#include <exception>

namespace platform {

void LogCaughtException(std::string_view context) noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("{}: {}", context, e.what());
    } catch (...) {
        Log::Error("{}: unknown exception", context);
    }
}

} // namespace platform
