#pragma once
// Installs the engine systems every Runtime has (input, tweens, contacts, animation, UI, audio), then the outside
// services (ads, consent, remote configuration, analytics, crash reports) when the program links their library.

namespace platform {

class Runtime;

using SystemsInstaller = void (*)(Runtime&);

void InstallEngineSystems(Runtime& runtime);
// The services library hands its installer over before main(); it runs after the engine's own systems.
void SetOutsideServicesInstaller(SystemsInstaller install);

} // namespace platform
