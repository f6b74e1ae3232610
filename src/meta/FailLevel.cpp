/*
 * Chooses between the revive offer and the game-over face on each opening. The offer needs a ready
 * rewarded ad and no interstitial just before; it starts Countdown, which ends in ShowGameOver,
 * while the other path goes there directly.
 */
#include "meta/FailLevel.h"

#include "data/GameConstants.h"
#include "platform/Checked.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "run/GameManager.h"

#include <utility>

using namespace platform;

namespace {

constexpr int kTicks = 5;
constexpr float kTickDrop = 0.2f;
constexpr float kStepDrop = 0.01f;
constexpr float kStepSeconds = 0.05f;

} // namespace

// The faces switch first, so a panel whose revive button is missing still leaves the player a way on.
void FailLevel::OnEnable() {
    // Read and cleared in one step, so the mark counts for this opening alone.
    const bool afterInterstitial = std::exchange(afterInterstitial_, false);
    const bool offered = GameConstants::isRewardedAdReady && !afterInterstitial;
    if (offered) {
        SetActive(revivePanel, true);
        SetActive(gameOverPanel, false);
        StartSequence("Countdown", Countdown());
    } else {
        ShowGameOver(!afterInterstitial);
    }
    SetReviveOffered(offered);
}

void FailLevel::SetReviveOffered(bool offered) {
    if (Animator* animator = reviveBtnAnimator.Get()) animator->SetEnabled(offered);
    GameObject& control = Require(reviveBtn.Get(), "the revive button");
    Require(control.transform().GetChild(1).gameObject().GetComponent<Button>(), "the revive push button")
        .interactable = offered;
}

void FailLevel::ShowGameOver(bool askInterstitial) {
    SetActive(revivePanel, false);
    SetActive(gameOverPanel, true);
    if (GameManager* manager = GameManager::inst.Get(); manager && askInterstitial) manager->ShowInterstitialAd();
}

Sequence FailLevel::Countdown() {
    ticks_ = kTicks;
    barValue_ = 1.0f;
    lastTickValue_ = 1.0f;
    // A panel opened again starts from a full bar, not from where the last offer stopped.
    if (Image* fill = reviveFill.Get()) fill->fillAmount = barValue_;
    do {
        // A tick lasts until the bar has lost 0.2: from 1.0 to about 0.8 takes some 20 steps of
        // 0.01 at 0.05 seconds each, so about one second. With the bar at zero there is no more
        // waiting, and the ticks left run out at once.
        while (barValue_ > 0.0f && barValue_ > lastTickValue_ - kTickDrop) {
            co_await Wait(kStepSeconds);
            barValue_ -= kStepDrop;
            if (Image* fill = reviveFill.Get()) fill->fillAmount = barValue_;
        }
        lastTickValue_ = barValue_;
        --ticks_;
    } while (ticks_ > 0);
    ShowGameOver();
}
