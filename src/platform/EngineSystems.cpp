#include "platform/EngineSystems.h"

#include "platform/Runtime.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/analytics/AnalyticsSystem.h"
#include "platform/services/consent/SimulatedConsent.h"
#include "platform/services/crash/CrashReporter.h"
#include "platform/services/remote/RemoteConfigClient.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void InstallEngineSystems(Runtime& runtime) {
    (void)runtime; // each engine system adds its line here: runtime.AddSystem<...>();
    runtime.AddSystem<Input>();
    runtime.AddSystem<TweenSystem>();
    runtime.AddSystem<Physics>();
    runtime.AddSystem<AnimationSystem>();
    runtime.AddSystem<UiSystem>(); // after input, tweens and animation: lays out what they moved
    runtime.AddSystem<AudioSystem>();
    runtime.AddSystem<SimulatedAdNetwork>();
    runtime.AddSystem<SimulatedConsent>();
    runtime.AddSystem<RemoteConfigClient>();
    runtime.AddSystem<AnalyticsSystem>();
    runtime.AddSystem<CrashReporter>();
}

} // namespace platform
