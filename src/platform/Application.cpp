/*
 * Keeps the app's settings, overrides and resume subscribers in one file-local state. Questions
 * about memory, version and network are answered from an override if one is set, and otherwise
 * from the system or the build. Quitting is passed on to the current Runtime. Nothing here locks
 * the state.
 */
#include "platform/Application.h"

#include "platform/Guard.h"
#include "platform/Runtime.h"
#include "platform/StaticReset.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#if defined(__linux__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#define FRIMBLO_HAS_IFADDRS 1
#endif

#ifndef FRIMBLO_VERSION
#define FRIMBLO_VERSION "0.0.0"
#endif

namespace platform {

namespace {

struct ApplicationState {
    int targetFrameRate = -1;
    SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
    std::optional<int> memoryOverride;
    std::optional<std::string> versionOverride;
    NetworkOverride network = NetworkOverride::None;
    std::vector<std::pair<int, std::function<void()>>> resumeSubscribers;
    int nextSubscription = 1;
};

ApplicationState state;
// Replaces the whole state, so a new field needs just a default initialiser to be reset.
// Subscriptions go too and numbering restarts at 1, so numbers from before a reset must not be
// used after it.
StaticReset resetApplication([] { state = {}; });

bool HasUpInterface() {
#ifdef FRIMBLO_HAS_IFADDRS
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        const bool up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_LOOPBACK) == 0;
        // An interface may have no address; AF_UNSPEC then fails the family test below, as do
        // entries that are neither IPv4 nor IPv6.
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        found = up && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return found;
#else
    return true; // the browser keeps its own connection state
#endif
}

} // namespace

int Application::TargetFrameRate() {
    return state.targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    state.targetFrameRate = framesPerSecond;
}

SleepTimeout Application::GetSleepTimeout() {
    return state.sleepTimeout;
}
void Application::SetSleepTimeout(SleepTimeout timeout) {
    state.sleepTimeout = timeout;
}

std::optional<int> Application::ParseMemInfoMb(std::string_view meminfo) {
    constexpr std::string_view kField = "MemTotal:";
    const auto at = meminfo.find(kField);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = meminfo.substr(at + kField.size());
    // from_chars does not skip blanks itself. The min keeps the prefix in range when nothing but
    // blanks follow, and the empty rest then fails to parse.
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    long long kilobytes = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
    if (error != std::errc() || end == rest.data() || kilobytes < 0) return std::nullopt;
    // "MemTotal: 2048000 kB" gives 2048000 / 1024 = 2000; parsing stops at the blank before the
    // unit, and fractions are dropped.
    return static_cast<int>(kilobytes / 1024);
}

int Application::SystemMemoryMb() {
    if (state.memoryOverride) return *state.memoryOverride;
    std::ifstream file("/proc/meminfo");
    if (!file) return 0;
    std::ostringstream text;
    text << file.rdbuf();
    return ParseMemInfoMb(text.str()).value_or(0);
}

void Application::SetSystemMemoryOverride(std::optional<int> megabytes) {
    state.memoryOverride = megabytes;
}

std::string Application::Version() {
    return state.versionOverride.value_or(FRIMBLO_VERSION);
}
void Application::SetVersionOverride(std::optional<std::string> version) {
    state.versionOverride = std::move(version);
}

NetworkReachability Application::InternetReachability() {
    // An override wins over the interfaces. ReachableViaCarrier is not returned on any path here.
    switch (state.network) {
    case NetworkOverride::Offline:
        return NetworkReachability::NotReachable;
    case NetworkOverride::Online:
        return NetworkReachability::ReachableViaLocalArea;
    case NetworkOverride::None:
        break;
    }
    return HasUpInterface() ? NetworkReachability::ReachableViaLocalArea : NetworkReachability::NotReachable;
}

void Application::SetNetworkOverride(NetworkOverride network) {
    state.network = network;
}

int Application::OnReturnFromBackground(std::function<void()> callback) {
    // Stored under the number that the next line returns before raising it, so the first
    // subscriber gets 1.
    state.resumeSubscribers.emplace_back(state.nextSubscription, std::move(callback));
    return state.nextSubscription++;
}

void Application::Unsubscribe(int subscription) {
    std::erase_if(state.resumeSubscribers, [subscription](const auto& entry) { return entry.first == subscription; });
}

void Application::RaiseReturnFromBackground() {
    // Because of the copy, a subscriber removed during the round still runs in it, and one added
    // waits for the next.
    const auto subscribers = state.resumeSubscribers; // a subscriber may unsubscribe while they run
    for (const auto& subscriber : subscribers)
        RunGuarded("Exception in a return-from-background callback", subscriber.second);
}

void Application::Quit() {
    // Without a Runtime there is no loop to end, so the call does nothing.
    if (Runtime::Exists()) Runtime::Current().Quit();
}

bool Application::QuitRequested() {
    return Runtime::Exists() && Runtime::Current().QuitRequested();
}

} // namespace platform
