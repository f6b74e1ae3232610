#pragma once
// The remote configuration service as the game sees it: fetch values from a server, activate them, read them
// by key. Fetched values become readable only once activated. Every completion is delivered on the main
// thread during a later frame, never inside the call that started it.

#include "platform/services/remote/ConfigValue.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The last fetch call's outcome; Pending until it ends. A later call makes the earlier ones' ends stale.
enum class LastFetchStatus { Success, FailureThrottled, FailureError, FailureOther, Pending };
const char* LastFetchStatusName(LastFetchStatus status);

// How one fetch task ended: a throttled or failed fetch is faulted.
enum class FetchTaskStatus { Completed, Faulted, Canceled };

struct FetchTaskResult {
    FetchTaskStatus status = FetchTaskStatus::Completed;
    std::string error; // why, when faulted or cancelled
    bool IsCompleted() const { return status == FetchTaskStatus::Completed; }
    bool IsFaulted() const { return status == FetchTaskStatus::Faulted; }
    bool IsCanceled() const { return status == FetchTaskStatus::Canceled; }
};

using ConfigTime = std::chrono::system_clock::time_point;
// "2026-12-23 02:39:13 UTC"; the epoch for a time that never happened.
std::string FormatConfigTime(ConfigTime time);

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    ConfigTime fetchTime{};        // of the last successful fetch
    ConfigTime throttledEndTime{}; // when fetching is allowed again after the last throttled fetch
};

class RemoteConfig {
public:
    using FetchDone = std::function<void(const FetchTaskResult&)>;
    using ActivateDone = std::function<void(bool changed)>; // changed: newer fetched values became active

    virtual ~RemoteConfig() = default;

    // Fetched values younger than `cacheExpirationSeconds` are reused without asking the server (0: always
    // ask). May be called from any thread: off the main thread the call is handed to the main thread.
    virtual void FetchAsync(double cacheExpirationSeconds, FetchDone done) = 0;
    virtual void ActivateAsync(ActivateDone done) = 0;

    // An activated value, else a default, else the static value (0, false, empty).
    virtual ConfigValue GetValue(std::string_view key) const = 0;
    // Defaults answer for keys the activated values lack.
    virtual void SetDefaults(std::map<std::string, nlohmann::json> defaults) = 0;
    // Keys of the activated values and the defaults, sorted.
    virtual std::vector<std::string> Keys() const = 0;
    std::vector<std::string> KeysByPrefix(std::string_view prefix) const;

    virtual ConfigInfo Info() const = 0;
};

// The running runtime's remote configuration; throws std::logic_error when none is installed.
RemoteConfig& RemoteConfigService();

} // namespace platform
