#include "run/MagnetScript.h"

#include "meta/SoundManager.h"
#include "platform/physics/Collider.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

using namespace platform;

void MagnetScript::Start() {
    if (Snake) Player = Snake->GetComponent<SnakeController>();
}

void MagnetScript::FixedUpdate() {
    // Skipped while the hand stands still, so the magnet's tree keeps its still period.
    if (Snake) transform().SetPositionIfMoved(Snake->transform().Position());
}

void MagnetScript::OnTriggerEnter(Collider& other) {
    GameObject& touched = other.gameObject();
    if (!touched.CompareTag(Tag::Coin) || !Player) return;
    if (GameManager* manager = GameManager::inst.Get()) SoundManager::PlayClip(manager->s_stackAdd);
    Player->GrowSnake(touched);
    touched.SetTag(Tag::Untagged);
}
