/*
 * Switches a rewarded-ad button and its icon on and off with the ad's readiness. Awake subscribes
 * to the manager's loaded and failed notifications, OnEnable settles the state from the shared
 * flag, and OnDestroy removes the subscriptions by token.
 */
#include "services/AdsButton.h"

#include "data/GameConstants.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "services/AdsManager.h"

using namespace platform;

AdsButton& AdsButton::AddTo(GameObject& button) {
    Button* clickable = button.GetComponent<Button>();
    Button* icon = nullptr;
    for (int i = 0; i < button.transform().ChildCount() && !icon; ++i)
        icon = button.transform().GetChild(i).gameObject().GetComponent<Button>();
    AdsButton& adsButton = button.AddComponent<AdsButton>();
    if (clickable) adsButton.ClickableButton = *clickable;
    if (icon) adsButton.AdIcon = *icon;
    // Added after the object woke: settle the flag now instead of at the next activation.
    if (button.ActiveInHierarchy()) adsButton.OnEnable();
    return adsButton;
}

void AdsButton::Awake() {
    // A handle instead of a bare pointer, so a notification arriving after the component is gone
    // does nothing.
    const Ref<AdsButton> self(*this);
    loadedToken_ = AdsManager::OnAdsLoaded.Add([self] {
        if (self) self->ActivateButton();
    });
    failedToken_ = AdsManager::OnAdsLoadedFailed.Add([self] {
        if (self) self->DeactivateButton();
    });
}

// Reads the flag on activation, so a button shown after the ad has loaded need not wait for
// another notification.
void AdsButton::OnEnable() {
    if (GameConstants::isRewardedAdReady)
        ActivateButton();
    else
        DeactivateButton();
}

void AdsButton::OnDestroy() {
    AdsManager::OnAdsLoaded.Remove(loadedToken_);
    AdsManager::OnAdsLoadedFailed.Remove(failedToken_);
}

void AdsButton::SetInteractable(bool interactable) {
    for (const Ref<Button>& button : {ClickableButton, AdIcon})
        if (Button* target = button.Get()) target->interactable = interactable;
}
