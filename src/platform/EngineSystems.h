#pragma once
// Installs the engine systems every Runtime has (contacts, input, tweens, audio, services).

namespace platform {

class Runtime;

void InstallEngineSystems(Runtime& runtime);

} // namespace platform
