#pragma once
// Keeps a rewarded-ad button interactable only while a rewarded ad is ready to be shown.

#include "platform/Component.h"
#include "platform/Notification.h"
#include "platform/Ref.h"

namespace platform {
class Button;
class GameObject;
} // namespace platform

class AdsButton : public platform::Component {
public:
    platform::Ref<platform::Button> ClickableButton;
    platform::Ref<platform::Button> AdIcon; // the ad icon beside the label; either may be unset

    // Puts one on a rewarded-ad button object: its own button is the clickable one, the first child button
    // (if any) the ad icon.
    static AdsButton& AddTo(platform::GameObject& button);

    void ActivateButton() { SetInteractable(true); }
    void DeactivateButton() { SetInteractable(false); }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void SetInteractable(bool interactable);

    platform::Notification<>::Token loadedToken_ = 0;
    platform::Notification<>::Token failedToken_ = 0;
};
