#pragma once
// A push button. A pointer click on its rectangle (or on a raycast image below it in the tree) or a direct
// Click runs its click actions in order, each guarded, while the button is active, enabled and interactable.

#include "platform/Component.h"

#include <functional>
#include <vector>

namespace platform {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> action) { onClick.push_back(std::move(action)); }
    void RemoveAllListeners() { onClick.clear(); }

    bool CanClick() const { return interactable && IsActiveAndEnabled(); }
    // Runs the click actions if the button can take a click; returns whether it did.
    bool Click();
};

} // namespace platform
