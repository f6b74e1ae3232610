#include "platform/EngineSystems.h"

#include "platform/Runtime.h"

namespace platform {

void InstallEngineSystems(Runtime& runtime) {
    (void)runtime; // each engine system adds its line here: runtime.AddSystem<...>();
}

} // namespace platform
