#include "platform/EngineSystems.h"

#include "platform/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/services/consent/SimulatedConsent.h"

namespace platform {

void InstallEngineSystems(Runtime& runtime) {
    (void)runtime; // each engine system adds its line here: runtime.AddSystem<...>();
    runtime.AddSystem<Input>();
    runtime.AddSystem<Physics>();
    runtime.AddSystem<AnimationSystem>();
    runtime.AddSystem<AudioSystem>();
    runtime.AddSystem<SimulatedAdNetwork>();
    runtime.AddSystem<SimulatedConsent>();
}

} // namespace platform
