// SnakeController: the magnet, the shield and the unicorn.

#include "data/GameConstants.h"
#include "meta/SoundManager.h"
#include "platform/Checked.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

using namespace platform;

namespace {

// Runs the timed magnet and shield, and drops the donuts released by a unicorn. A start request is
// ignored while that power-up's flag is set; otherwise it starts a sequence whose body is
// RunPowerUp. That sets the flag, shows the indicator and, for the magnet, turns on the pull
// collider, then undoes all three when the time is up.
void PlaceIndicator(const ObjectRef& indicator, float x) {
    if (!indicator) return;
    if (auto* rect = indicator->GetComponent<RectTransform>()) rect->anchoredPosition = {x, 2.5f};
}

// The fill image sits on the indicator's first child; an indicator without children or without an
// image there is left alone.
void SetFill(const ObjectRef& indicator, float fill) {
    if (!indicator || indicator->transform().ChildCount() == 0) return;
    if (auto* image = indicator->transform().GetChild(0).gameObject().GetComponent<Image>()) image->fillAmount = fill;
}

} // namespace

void SnakeController::StartMagnetRoutine() {
    if (!isMagnetic) StartSequence("ActivateMagnet", ActivateMagnet());
}

void SnakeController::StartShieldRoutine() {
    if (!isShieldActive) StartSequence("ActivateShield", ActivateShield());
}

// Side by side, the magnet sits at -1.3 and the shield at -0.4; otherwise both get the single slot
// at -0.9.
void SnakeController::LayOutIndicators(bool bothShown) {
    PlaceIndicator(MagnetImg, bothShown ? -1.3f : -0.9f);
    PlaceIndicator(ShieldImg, bothShown ? -0.4f : -0.9f);
}

void SnakeController::UpdatePowerupsUI() {
    LayOutIndicators(GameConstants::magnetRecieved);
}

void SnakeController::ShowMagnetImage() {
    UpdatePowerupsUI();
    MagnetImg->SetActive(true);
}

void SnakeController::ShowShieldImage() {
    UpdatePowerupsUI();
    ShieldImg->SetActive(true);
}

Sequence SnakeController::ActivateMagnet() {
    // Cleared on activation; UpdatePowerupsUI reads this flag to choose between the two layouts.
    GameConstants::magnetRecieved = false;
    // The other power-up's flag is sampled here, once, so the layout chosen at the start does not
    // follow later changes to it.
    return RunPowerUp(&SnakeController::isMagnetic, MagnetImg, 15.0f, isShieldActive, true);
}

Sequence SnakeController::ActivateShield() {
    GameConstants::shieldRecieved = false;
    return RunPowerUp(&SnakeController::isShieldActive, ShieldImg, GameConstants::shieldTime, isMagnetic, false);
}

// The indicator drains in half-second ticks over the power-up's time.
Sequence SnakeController::RunPowerUp(bool SnakeController::*active, ObjectRef indicator, float seconds, bool bothShown,
                                     bool pullArea) {
    LayOutIndicators(bothShown);
    SoundManager::PlayClip(GameManager::inst->s_special);
    this->*active = true;
    if (ParticleEffect* burst = MagnetParticle.Get()) {
        burst->transform().SetPosition(transform().Position() + Vec3{0.0f, 1.0f, 0.0f});
        burst->Play();
    }
    float time = seconds;
    // Two ticks a second: the magnet's 15 seconds give 30 ticks, each taking 1/30 off the fill.
    const float ticks = seconds * 2.0f;
    float fill = 1.0f;
    if (pullArea && magnetCollider) magnetCollider->SetEnabled(true);
    if (indicator) indicator->SetActive(true);
    SetFill(indicator, 1.0f);
    while (time > 0.0f) {
        // Worked out before the wait but shown after it, so the bar stays full for the first half
        // second and then drops to 29/30 for the magnet.
        fill -= 1.0f / ticks;
        co_await Wait(0.5f);
        SetFill(indicator, fill);
        time -= 0.5f;
    }
    if (indicator) indicator->SetActive(false);
    if (pullArea && magnetCollider) magnetCollider->SetEnabled(false);
    // From here on the start routine accepts this power-up again.
    this->*active = false;
    UpdatePowerupsUI();
}

void SnakeController::BlastUnicorn(GameObject& unicorn) {
    if (auto* animator = unicorn.GetComponentInChildren<Animator>()) animator->SetBool("Hit", true);
}

// Four donuts of the unicorn's shape fall around the spawn point and land on the track.
void SnakeController::UnicornHitted(Vec3 spawnPosition) {
    static constexpr Vec3 kOffsets[] = {
        {-1.25f, -0.5f, -1.25f}, {2.0f, 1.0f, 2.0f}, {-2.75f, 0.0f, 1.75f}, {0.0f, 0.75f, 5.0f}};
    // Index 7, so the template list needs at least eight entries.
    const TemplateRef& shape = At(shapeTemplates, 7, "shape template");
    for (const Vec3& offset : kOffsets) {
        GameObject& donut = Instantiate(*shape); // keeps the template's rotation
        donut.transform().SetPosition(spawnPosition + offset);
        donut.SetTag(Tag::Coin);
        const Vec3 at = donut.transform().Position();
        // Only the height changes: each donut comes straight down to 0.4 within a second, keeping
        // its own x and z.
        Tween::Move(donut.transform(), {at.x, 0.4f, at.z}, 1.0f);
        Tween::PunchScale(donut.transform(), {0.6f, 0.6f, 0.6f}, 0.4f);
    }
}
