#pragma once
// A push button. A pointer click on its rectangle (or on a raycast image below it in the tree) or a direct
// Click runs its click actions in order, each guarded, while the button is active, enabled and interactable.
// A pointer going down on it runs its press actions the same way, for controls that must answer the first
// touch of a drag rather than its release.

#include "platform/Component.h"

#include <functional>
#include <vector>

namespace platform {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    std::vector<std::function<void()>> onPress;

    void AddListener(std::function<void()> action) { onClick.push_back(std::move(action)); }
    void RemoveAllListeners() { onClick.clear(); }

    bool CanClick() const { return interactable && IsActiveAndEnabled(); }
    // Runs the click actions if the button can take a click; returns whether it did.
    bool Click();
    // Runs the press actions if the button can take a click; returns whether it did.
    bool Press();
};

} // namespace platform
