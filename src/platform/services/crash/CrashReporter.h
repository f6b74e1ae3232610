#pragma once
// The crash reporter: a collection switch, and the errors it would send while collecting. Each change of the
// switch is kept, so that tests and reports can tell when collection was turned on. The switch may be set
// from any thread (the services' dependency check turns it on from its worker).

#include "platform/RuntimeSystem.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class CrashReporter : public RuntimeSystem {
public:
    void SetCollectionEnabled(bool enabled);
    bool IsCollectionEnabled() const { return collectionEnabled_; }
    // "collection on" / "collection off", in the order the switch was set.
    std::vector<std::string> SwitchChanges() const;

    // Kept only while collecting; main thread.
    void RecordError(std::string message);
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    std::atomic<bool> collectionEnabled_ = false;
    mutable std::mutex mutex_;
    std::vector<std::string> switchChanges_;
    std::vector<std::string> errors_;
};

// The running runtime's crash reporter; throws std::logic_error when none is installed.
CrashReporter& Crashes();

} // namespace platform
