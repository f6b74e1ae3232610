// SnakeController: the chain head's contact rules.

#include "camera/CameraShake.h"
#include "data/GameConstants.h"
#include "meta/SoundManager.h"
#include "platform/Checked.h"
#include "platform/Haptics.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/input/DragTranslate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/PlayerMovement.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

using namespace platform;

namespace {

// Null when there is no main camera or it carries no shake component; HandleObstacle then goes on
// without a shake.
CameraShake* MainCameraShake() {
    Camera* camera = Camera::Main();
    return camera ? camera->GetComponent<CameraShake>() : nullptr;
}

} // namespace

// Sorts contacts by tag. Coins, cash, obstacles and the two finish tags are tested before the
// finishlineCrossed check, so they are still looked at after the finish; magnets, drops and
// unicorn buttons are not.
void SnakeController::OnTriggerEnter(Collider& other) {
    GameObject& touched = other.gameObject();
    GameManager& manager = *GameManager::inst;
    if (touched.CompareTag(Tag::Coin)) {
        SoundManager::PlayClip(manager.s_stackAdd);
        GrowSnake(touched);
        // Once the tag is gone, a later contact with the same piece no longer matches Coin and
        // cannot add it a second time.
        touched.SetTag(Tag::Untagged);
        return;
    }
    if (touched.CompareTag(Tag::Cash)) {
        TakeCashBill(touched);
        return;
    }
    if (touched.CompareTag(Tag::Obstacle)) {
        HandleObstacle(touched);
        return;
    }
    if (touched.CompareTag(Tag::Finish)) {
        touched.SetTag(Tag::Untagged);
        magnetCollider->SetEnabled(false);
        Haptics::Pulse(HapticKind::MediumImpact);
        Require(m_cashText->transform().Parent(), "the cash counter's frame").gameObject().SetActive(false);
        // The front piece is passed to the finish object's child 1 before CompleteLevel starts the
        // ending that feeds the chain.
        PassDonut(0, touched.transform().GetChild(1).gameObject());
        CompleteLevel();
        return;
    }
    if (touched.CompareTag(Tag::EndLine)) {
        Haptics::Pulse(HapticKind::MediumImpact);
        // Movement stops right here on this path. On the Finish path above it is StopForFinish
        // that clears the flag, once the ending sequence runs.
        GameConstants::IsPlayerMoving = false;
        magnetCollider->SetEnabled(false);
        CompleteLevel();
        return;
    }
    if (finishlineCrossed) return;
    if (touched.CompareTag(Tag::Magnet)) {
        TakeMagnetPickup(touched);
    } else if (touched.CompareTag(Tag::Drop)) {
        // gateCrossed blocks a repeated jump until OnTriggerExit clears it on leaving a drop or a
        // gate.
        if (gateCrossed) return;
        Haptics::Pulse(HapticKind::RigidImpact);
        gateCrossed = true;
        manager.PlayerMovement->jump = true;
    } else if (touched.CompareTag(Tag::UnicornButton)) {
        BlastUnicorn(touched);
    }
}

void SnakeController::HandleObstacle(GameObject& obstacle) {
    // An unshielded hit clears this flag, so further obstacles touched after a failure do nothing
    // and LevelFail is not called again from here.
    if (!GameConstants::IsPlayerMoving) return;
    if (CameraShake* shake = MainCameraShake()) shake->BigShake();
    if (!isShieldActive) {
        SoundManager::PlayClip(GameManager::inst->s_levelFail);
        GameConstants::IsPlayerMoving = false;
        if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(false);
        if (auto* drag = GetComponent<DragTranslate>()) drag->SetEnabled(false);
        GameManager::inst->LevelFail();
        return;
    }
    // A shielded hit on a cube-named obstacle is handled through its parent: the animator is
    // stopped, then the parent's child 2 and the obstacle are destroyed. The parent must therefore
    // have at least three children.
    if (Name::Contains(obstacle.Name(), Name::Cube)) {
        Transform& parent = Require(obstacle.transform().Parent(), "the crusher's parent");
        if (auto* animator = parent.gameObject().GetComponent<Animator>()) animator->SetEnabled(false);
        Destroy(parent.GetChild(2).gameObject());
        Destroy(obstacle);
        return;
    }
    // ReleaseObstacleParts runs once, in the loop's initialiser. An obstacle with 4 children
    // starts 4 sequences, each given the obstacle itself; one without children starts none.
    for (int parts = ReleaseObstacleParts(obstacle); parts > 0; --parts)
        StartSequence("DestroyPart", DestroyPart(obstacle));
}

int SnakeController::ReleaseObstacleParts(GameObject& obstacle) {
    // Untagging comes first so the falling obstacle no longer matches the Obstacle tag. The
    // returned count includes children without a Rigidbody, which are simply not released.
    obstacle.SetTag(Tag::Untagged);
    const int parts = obstacle.transform().ChildCount();
    for (int i = 0; i < parts; ++i)
        if (auto* body = obstacle.transform().GetChild(i).gameObject().GetComponent<Rigidbody>())
            body->SetKinematic(false);
    return parts;
}

void SnakeController::TakeMagnetPickup(GameObject& magnet) {
    Haptics::Pulse(HapticKind::RigidImpact);
    // The pickup is hidden before the branch, so it is used up whether or not an ad follows.
    magnet.SetActive(false);
    if (!GameConstants::isRewardedAdReady) {
        StartMagnetRoutine();
        return;
    }
    GameConstants::revive = false;
    GameConstants::magnetAd = true;
    GameConstants::IsPlayerMoving = false;
    // The callback may run after the chain is gone, so it holds a Ref and tests it instead of
    // capturing `this`. The magnet starts before movement is switched back on; if the chain no
    // longer exists, movement stays off.
    GameManager::inst->ShowRewardedAds([chain = Ref<SnakeController>(*this)] {
        if (!chain) return;
        chain->StartMagnetRoutine();
        GameConstants::IsPlayerMoving = true;
    });
}

void SnakeController::OnTriggerExit(Collider& other) {
    // The scale is reset on every exit, whatever object was left.
    transform().SetLocalScale(kVecOne);
    const GameObject& left = other.gameObject();
    if (Tag::IsGate(left.Tag())) {
        Transform& hand = transform().GetChild(0);
        Vec3 position = hand.Position();
        // Only the height of child 0 is set, to 0.45 in the coordinates Position() uses; x and z
        // keep their values.
        position.y = 0.45f;
        hand.SetPosition(position);
        gateCrossed = false;
    }
    if (left.CompareTag(Tag::Drop)) {
        gateCrossed = false;
        // Entering the drop set PlayerMovement->jump; leaving it reopens gateCrossed for the next
        // drop and starts this sequence.
        StartSequence("Jump_False", Jump_False());
    }
}
