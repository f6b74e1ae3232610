/*
 * Answers the two events of the unicorn's animation: the hit swaps the unicorn for its particles
 * and passes its position to the game manager, and the completion plays a sound and hides the rod
 * and stick.
 */
#include "run/UnicornScript.h"

#include "meta/SoundManager.h"
#include "platform/Operations.h"
#include "run/GameManager.h"

using namespace platform;

void UnicornScript::UnicornHitEvent() {
    Unicorn->SetActive(false);
    if (UnicornParticle) UnicornParticle->SetActive(true);
    Hit(Unicorn->transform().Position());
}

void UnicornScript::AnimCompletetEvent() {
    if (GameManager* manager = GameManager::inst.Get()) SoundManager::PlayClip(manager->s_special);
    if (UnicornRod) UnicornRod->SetActive(false);
    if (Stick) Stick->SetActive(false);
}

void UnicornScript::Hit(Vec3 position) {
    if (GameManager* manager = GameManager::inst.Get()) manager->UnicornHit(position);
}

// The events of the unicorn's "Hit" clip.
void UnicornScript::RegisterOperations() {
    // Looked up by these exact strings, so renaming a method must leave them unchanged.
    Operations::For<UnicornScript>("UnicornScript")
        .Add("UnicornHitEvent", &UnicornScript::UnicornHitEvent)
        .Add("AnimCompletetEvent", &UnicornScript::AnimCompletetEvent);
}
