#include "platform/ui/Button.h"

#include "platform/Guard.h"

namespace platform {

bool Button::Click() {
    if (!CanClick()) return false;
    // An action may change the list (or the scene) under us: run the actions the click found.
    const std::vector<std::function<void()>> actions = onClick;
    for (const auto& action : actions)
        if (action) RunGuarded("Exception in a button's click action", action);
    return true;
}

} // namespace platform
