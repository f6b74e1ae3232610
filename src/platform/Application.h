#pragma once
// Facts about the running app and the device it runs on, and leaving the app. A new Runtime starts with
// everything at its default and no override, so command-line overrides are applied after making the Runtime.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class SleepTimeout { NeverSleep, SystemSetting };
enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };
enum class NetworkOverride { None, Offline, Online };

class Application {
public:
    // -1: the platform's default rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    static SleepTimeout GetSleepTimeout();
    static void SetSleepTimeout(SleepTimeout timeout);

    // Total system memory in megabytes, from /proc/meminfo; 0 when the system does not say.
    static int SystemMemoryMb();
    static void SetSystemMemoryOverride(std::optional<int> megabytes);
    // MemTotal of a /proc/meminfo text, in megabytes.
    static std::optional<int> ParseMemInfoMb(std::string_view meminfo);

    // The version the app was built as, e.g. "0.1.0".
    static std::string Version();
    static void SetVersionOverride(std::optional<std::string> version);

    // Reachable via the local area when some non-loopback network interface is up with an address.
    static NetworkReachability InternetReachability();
    static void SetNetworkOverride(NetworkOverride network);

    // Returning from the background: the front end (or a scenario) raises it on the main thread and every
    // subscriber runs, guarded, in the order of subscription.
    static int OnReturnFromBackground(std::function<void()> callback);
    static void Unsubscribe(int subscription);
    static void RaiseReturnFromBackground();

    // Ends the run loop of the running Runtime after the current frame.
    static void Quit();
    static bool QuitRequested();
};

} // namespace platform
