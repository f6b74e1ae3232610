#include "platform/ui/Button.h"

#include "platform/Guard.h"

namespace platform {

namespace {

bool RunActions(const Button& button, const std::vector<std::function<void()>>& list, const char* what) {
    if (!button.CanClick()) return false;
    // An action may change the list (or the scene) under us: run the actions that were there.
    const std::vector<std::function<void()>> actions = list;
    for (const auto& action : actions)
        if (action) RunGuarded(what, action);
    return true;
}

} // namespace

bool Button::Click() {
    return RunActions(*this, onClick, "Exception in a button's click action");
}

bool Button::Press() {
    return RunActions(*this, onPress, "Exception in a button's press action");
}

} // namespace platform
