/*
 * Adds the engine's systems to a Runtime in a fixed order, then runs the one installer that may
 * have been registered beforehand. Registering after a Runtime was set up does not change that
 * Runtime, and a second registration replaces the first.
 */
#include "platform/EngineSystems.h"

#include "platform/Runtime.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/graphics/ParticlePool.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

// Null is a constant initializer, so it is in place before any code runs and cannot overwrite an
// installer set during static initialization.
SystemsInstaller g_outsideServices = nullptr;

} // namespace

void SetOutsideServicesInstaller(SystemsInstaller install) {
    g_outsideServices = install;
}

void InstallEngineSystems(Runtime& runtime) {
    runtime.AddSystem<Input>();
    runtime.AddSystem<TweenSystem>();
    runtime.AddSystem<ParticlePool>();
    runtime.AddSystem<Physics>();
    runtime.AddSystem<AnimationSystem>();
    runtime.AddSystem<UiSystem>(); // after input, tweens and animation: lays out what they moved
    runtime.AddSystem<AudioSystem>();
    if (g_outsideServices) g_outsideServices(runtime);
}

} // namespace platform
