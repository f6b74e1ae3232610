// SnakeBody: the decorations the gates add, each with its price, cash, slow-down and feedback.

#include "data/GameConstants.h"
#include "meta/SoundManager.h"
#include "platform/Checked.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/tween/Tween.h"
#include "run/GameManager.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

using namespace platform;

namespace {

const MaterialRef& DonutMaterial(int index) {
    return At(GameManager::inst->donutMaterials, index, "donut material");
}

// The score boost added to every decoration's cash.
int Boost() {
    return GameConstants::scoreToAdd;
}

} // namespace

// Sets the speed of the whole run, not of this piece.
void SnakeBody::SlowTo(float speed) {
    Player->SlowSpeed(speed);
}
// Goes to the chain's counter, while Pay raises the piece's own price, the amount KnockOff later
// takes off the counter. With a boost of 3, a cherry adds 2 to the price and 5 to the counter, so
// losing the piece takes back only 2 of those 5.
void SnakeBody::Cash(int amount) {
    Player->AddCash(amount);
}
// Must follow StopTween, which would kill the turn and reset the rotation.
void SnakeBody::Spin() {
    Tween::RotateByTurns(transform(), {0.0f, 1.0f, 0.0f}, 1.0f);
}
// Starts from the current scale, so callers run StopTween first; otherwise punches close together
// would build on each other.
void SnakeBody::Punch() {
    Tween::PunchScale(transform(), {0.4f, 0.4f, 0.4f}, 0.5f);
}
void SnakeBody::Pulse(HapticKind kind) {
    Haptics::Pulse(kind);
}
void SnakeBody::PlayStackSound() {
    SoundManager::PlayClip(GameManager::inst->s_stackAdd);
}

// The splash and the punch come at each pass, while the look, the price and the cash come once,
// guarded by hasBottomJuice.
void SnakeBody::AddBottomJuice(int matIndex) {
    Pulse();
    const MaterialRef& juice = DonutMaterial(matIndex);
    if (ParticleEffect* splash = juiceParticle.Get()) {
        // The colour is set before Play so that the new particles already have it.
        splash->startColor = juice->color;
        splash->Play();
    }
    if (!donutLayer->hasBottomJuice) {
        SlowTo(17.0f);
        donutLayer->hasBottomJuice = true;
        PlayStackSound();
        SetActive(m_bottom_juice, true);
        if (MeshRenderer* mesh = m_bottom_mesh.Get()) mesh->SetMaterial(juice);
        is_filled = true;
        Pay(1);
        Cash(Boost() + 1);
    }
    once_gate = true;
    StopTween();
    Punch();
}

// Top juice goes on the top piece of a column (or the chain's last piece) and comes off any other.
void SnakeBody::AddTopJuice(int matIndex) {
    const int index = Index();
    // The remainder test picks the fifth piece of a column: with topLimit at 5 these are indexes
    // 4, 9 and 14. The last chain piece also qualifies, however short its column is. Index is -1
    // for a piece still joining, hence the test for zero or more.
    const bool onTop = (index >= 0 && index % Player->topLimit == 4) ||
                       (!Player->BodyParts.empty() && Player->BodyParts.back().GetHandle() == gameObject().GetHandle());
    Pulse();
    if (ParticleEffect* splash = juiceParticle.Get()) splash->Play();
    if (onTop && !donutLayer->hasTopJuice) {
        SlowTo(17.0f);
        donutLayer->hasTopJuice = true;
        PlayStackSound();
        SetActive(m_top_juice, true);
        if (MeshRenderer* mesh = m_top_mesh.Get()) mesh->SetMaterial(DonutMaterial(matIndex));
        if (ParticleEffect* drip = drippingParticle.Get()) drip->Play();
        Pay(2);
        Cash(Boost() + 2);
    } else if (!onTop && donutLayer->hasTopJuice) {
        // Only the look and the record go back; the price and cash earned earlier stay. Clearing
        // the flag lets the piece earn top juice again when it is next on top.
        donutLayer->hasTopJuice = false;
        if (ParticleEffect* drip = drippingParticle.Get()) drip->Stop();
        SetActive(m_top_juice, false);
    }
    once_gate = true;
    StopTween();
    Punch();
}

// pinkIndex picks one of three cream objects; any other value shows none, yet the rest of the
// effect still runs. It has no guard of its own, so it pays each time it is called, and once_gate
// is what stops a repeat within one gate.
void SnakeBody::AddCreamPink(int pinkIndex, int /*yellowIndex*/) {
    StopTween();
    Pulse();
    Spin();
    PlayStackSound();
    SlowTo(12.0f);
    if (pinkIndex == 3) SetActive(m_cream3, true);
    if (pinkIndex == 2) SetActive(m_cream2, true);
    if (pinkIndex == 1) SetActive(m_cream, true);
    donutLayer->hasStrawberryCream = true;
    Pay(2);
    Cash(Boost() + 2);
    once_gate = true;
    Punch();
}

// A topping shows once: slow to 12, spin, punch, its price and its cash (plus the score boost).
void SnakeBody::AddTopping(bool DonutLayer::*has, const ObjectRef& topping, int price, int cash) {
    // A piece that already has the topping leaves without touching its speed, tweens or once_gate.
    // The member pointer chooses which flag of the record is tested and set.
    if ((*donutLayer).*has) return;
    SlowTo(12.0f);
    (*donutLayer).*has = true;
    // Comes before Spin and Punch, which it would otherwise cancel.
    StopTween();
    Spin();
    Pulse();
    PlayStackSound();
    SetActive(topping, true);
    Punch();
    Pay(price);
    Cash(Boost() + cash);
    once_gate = true;
}

void SnakeBody::AddBunties() {
    AddTopping(&DonutLayer::hasBunties, m_bunties, 1, 1);
}
void SnakeBody::AddStrawberry() {
    AddTopping(&DonutLayer::hasStrawberry, m_strawberry, 2, 1);
}
void SnakeBody::AddCherry() {
    AddTopping(&DonutLayer::hasCherry, m_cherry, 2, 2);
}
// Uses the banana flag and object, the same pair SetUpPiece reads at activation.
void SnakeBody::AddKivi() {
    AddTopping(&DonutLayer::hasBanana, m_banana, 2, 2);
}
void SnakeBody::AddPine() {
    AddTopping(&DonutLayer::hasPine, m_pine, 2, 2);
}

// Nuts spin the piece at every pass but decorate it once.
void SnakeBody::AddNuts() {
    // Stands before the test so that a repeated pass starts its spin from a straight piece.
    StopTween();
    Spin();
    if (donutLayer->hasNuts) return;
    SlowTo(12.0f);
    donutLayer->hasNuts = true;
    Pulse();
    PlayStackSound();
    SetActive(m_chocobar, true);
    Punch();
    Pay(2);
    Cash(Boost() + 2);
    once_gate = true;
}

// Only a dough piece that has them already passes a sprinkles gate untouched; sprinkles neither slow nor spin.
void SnakeBody::AddSprinkles() {
    if (donutLayer->hasSprinkles && Name::Contains(gameObject().Name(), Name::Dough)) return;
    // Other pieces reach this point even when they already have sprinkles, and are paid again.
    donutLayer->hasSprinkles = true;
    Pulse();
    PlayStackSound();
    SetActive(m_sprinkles, true);
    StopTween();
    Punch();
    Pay(1);
    Cash(Boost() + 1);
    once_gate = true;
}

// A plate decorates at every pass and leaves the gate test to the next gate.
void SnakeBody::AddPlate() {
    SlowTo(17.0f);
    Pulse();
    PlayStackSound();
    // Price and cash both rise by a plain 1, without the score boost. Fry and ChangeShape do the
    // same.
    Pay(1);
    Cash(1);
    SetActive(donutPlate, true);
    donutLayer->hasPlate = true;
}

// Baking happens once, guarded by is_baked; the slow-down, the haptic and the shake come at each
// pass.
void SnakeBody::Fry() {
    SlowTo(17.0f);
    Pulse(HapticKind::Warning);
    if (!is_baked) {
        SoundManager::PlayClip(GameManager::inst->s_fry);
        Pay(1);
        Cash(1);
        Vec3 position = transform().Position();
        // Sinks the piece for the time it is in the gate; OnTriggerExit raises it again.
        position.y = 0.2f;
        transform().SetPosition(position);
        is_baked = true;
        if (MeshRenderer* mesh = m_bottom_mesh.Get()) mesh->SetMaterial(DonutMaterial(1));
        SetActive(m_frame, false);
    }
    once_gate = true;
    StopTween();
    Tween::ShakeScale(transform(), {0.4f, 0.4f, 0.4f}, 0.5f);
}

void SnakeBody::ChangeShape(int shapeIndex) {
    SlowTo(17.0f);
    Pulse(HapticKind::Warning);
    PlayStackSound();
    Pay(1);
    Cash(1);
    // The price is raised before this call, so ReplaceObject finds the new value on the piece it
    // replaces.
    Player->ReplaceObject(Index(), shapeIndex);
    once_gate = true;
}
