/*
 * Keeps the collection switch with its history, and the error messages recorded while it is on.
 */
#include "platform/services/crash/CrashReporter.h"

#include "platform/Runtime.h"

#include <stdexcept>

namespace platform {

void CrashReporter::SetCollectionEnabled(bool enabled) {
    // One lock covers the flag and its history, so with several threads setting the switch the
    // last entry still matches the flag.
    std::lock_guard lock(mutex_);
    collectionEnabled_ = enabled;
    switchChanges_.push_back(enabled ? "collection on" : "collection off");
}

std::vector<std::string> CrashReporter::SwitchChanges() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock, so callers can read it while another thread appends.
    return switchChanges_;
}

// Messages that arrive while collection is off are dropped, not held until it is turned on.
void CrashReporter::RecordError(std::string message) {
    if (collectionEnabled_) errors_.push_back(std::move(message));
}

CrashReporter& Crashes() {
    auto* reporter = Runtime::Current().FindSystem<CrashReporter>();
    if (!reporter) throw std::logic_error("no crash reporter is installed in this runtime");
    return *reporter;
}

} // namespace platform
