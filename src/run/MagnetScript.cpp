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
    // The area rides as the hand's child, so the local place worked out here comes out the same step after step;
    // left unwritten then, its tree keeps its still period.
    if (Snake) transform().SetPositionIfMoved(Snake->transform().Position());
}

void MagnetScript::OnTriggerEnter(Collider& other) {
    GameObject& touched = other.gameObject();
    if (!touched.CompareTag(Tag::Coin) || !Player) return;
    if (GameManager* manager = GameManager::inst.Get()) SoundManager::PlayClip(manager->s_stackAdd);
    Player->GrowSnake(touched);
    touched.SetTag(Tag::Untagged);
}
