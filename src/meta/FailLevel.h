#pragma once
// The fail panel: offers a revive for about five seconds while a rewarded ad is ready, with a bar that empties,
// then turns to its game-over face and asks for an interstitial.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"

namespace platform {
class Animator;
class Button;
class Image;
} // namespace platform

class FailLevel : public platform::Component {
public:
    platform::ObjectRef revivePanel;
    platform::ObjectRef gameOverPanel;
    platform::Ref<platform::Image> reviveFill;
    // The revive control; the push button on its child 1 is the one the offer switches.
    platform::ObjectRef reviveBtn;
    platform::Ref<platform::Animator> reviveBtnAnimator;

    void OnEnable() override;

    // The next opening shows the game-over face without a revive offer or an interstitial: one was just seen.
    void OpenOnGameOverNext() { afterInterstitial_ = true; }

    // The countdown's state while it runs.
    int TicksLeft() const { return ticks_; }
    float BarValue() const { return barValue_; }

private:
    platform::Sequence Countdown();
    void SetReviveOffered(bool offered);
    void ShowGameOver(bool askInterstitial = true);

    int ticks_ = 5;
    float barValue_ = 1.0f;
    float lastTickValue_ = 1.0f;
    bool afterInterstitial_ = false;
};
