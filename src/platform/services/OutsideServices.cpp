// The simulated outside services as systems of every Runtime of a program that links them.

#include "platform/EngineSystems.h"
#include "platform/Runtime.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/services/consent/SimulatedConsent.h"
#include "platform/services/crash/CrashReporter.h"
#include "platform/services/remote/RemoteConfigClient.h"

namespace platform {
namespace {

void InstallOutsideServices(Runtime& runtime) {
    runtime.AddSystem<SimulatedAdNetwork>();
    runtime.AddSystem<SimulatedConsent>();
    runtime.AddSystem<RemoteConfigClient>();
    runtime.AddSystem<AnalyticsSystem>();
    runtime.AddSystem<CrashReporter>();
}

const bool installed = (SetOutsideServicesInstaller(&InstallOutsideServices), true);

} // namespace
} // namespace platform

// Named on every link line of the services library (-u), so the linker keeps this file, whose only work is done
// before main().
extern "C" const bool frimblo_outside_services = platform::installed;
