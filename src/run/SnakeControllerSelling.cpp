// SnakeController: the cash pop-ups, sale points, thieves and finish stands.

#include "camera/CameraFollow.h"
#include "meta/SoundManager.h"
#include "platform/Checked.h"
#include "platform/Haptics.h"
#include "platform/Random.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/input/DragTranslate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/ObjectPool.h"
#include "run/PopupMotion.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

using namespace platform;

namespace {

// Moves pieces out of the chain for money, or loses them to a thief. Selling, grabbing and passing
// each take the piece out of BodyParts, change m_cash by its price, refresh the score and show a
// pop-up from the shared pool. What then happens to the piece differs: it flies off, hangs on the
// thief's hand, or glides to a customer at the finish, where the first successful passes also
// drive the camera change through xCount.
bool IsIndexOf(const std::vector<ObjectRef>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// The hand of the thief that was touched; a scene-wide lookup if the thief carries none.
GameObject* ThiefHandOf(GameObject& thief) {
    GameObject* hand = nullptr;
    World::current->VisitActive([&](GameObject& object) {
        // The visitor returns false as soon as a hand belonging to this thief is found.
        if (object.CompareTag(Tag::ThiefHand) && object.transform().IsChildOf(thief.transform())) hand = &object;
        return hand == nullptr;
    });
    return hand ? hand : GameObject::FindWithTag(Tag::ThiefHand);
}

// Without gravity or a collider the piece keeps its course and touches nothing on the way.
void SetBodyForFlight(GameObject& piece, bool kinematic) {
    if (auto* body = piece.GetComponent<Rigidbody>()) {
        body->SetKinematic(kinematic);
        body->useGravity = false;
    }
    if (auto* collider = piece.GetComponent<Collider>()) collider->SetEnabled(false);
}

} // namespace

void SnakeController::ItemPricePopup(int amount) {
    ObjectPool* pool = ObjectPool::SharedInstance.Get();
    GameObject* popup = pool ? pool->GetPooledObject() : nullptr;
    // With no pool, no free pop-up or no canvas the amount is simply not shown; the callers do
    // their cash changes themselves.
    if (!popup || !canvasObj) return;
    Transform& canvas = canvasObj->transform();
    popup->transform().SetParent(&canvas, true);
    // Laid out once before the move, so a pop-up shown for the first time takes its rectangle along to the spot
    // instead of snapping back to the canvas's middle.
    if (auto* rect = popup->GetComponent<RectTransform>()) rect->Refresh();
    // The canvas's first child marks the spot where pop-ups appear.
    popup->transform().SetPosition(canvas.GetChild(0).Position());
    popup->SetActive(true);
    Text& label = *popup->transform().GetChild(0).gameObject().GetComponent<Text>();
    // The sign picks colour and prefix: -35 shows a red \"-$35\", while 35 shows a green \"+$35\"
    // and zero a green \"+$0\".
    if (amount < 0) {
        label.color = {1.0f, 0.0f, 0.0f, 1.0f};
        label.text = "-$" + std::to_string(-amount);
    } else {
        label.color = {0.0f, 1.0f, 0.0509f, 1.0f};
        label.text = "+$" + std::to_string(amount);
    }
    const float rise = static_cast<float>(Random::Range(2, 7));
    if (auto* motion = popup->GetComponent<PopupMotion>()) motion->Show(rise);
    // Up from its place on the canvas: a move in world space would leave it behind the running hand, to sweep
    // past the camera.
    Tween::MoveLocal(popup->transform(), popup->transform().LocalPosition() + Vec3{0.0f, rise, 0.0f}, 1.0f);
    // The pop-up is handed to a sequence of its own, so this call returns at once.
    StartSequence("FalseActiveObject", FalseActiveObject(*popup));
}

void SnakeController::SellDonut(int index, Vec3 direction) {
    SoundManager::PlayClip(GameManager::inst->s_pass);
    Haptics::Pulse(HapticKind::MediumImpact);
    if (!IsIndexOf(BodyParts, index)) return; // a piece still joining: no cash, no list change
    GameObject& piece = *BodyParts[static_cast<std::size_t>(index)];
    piece.transform().SetParent(nullptr, true);
    // Not kinematic, because a kinematic body would ignore the impulse given next.
    SetBodyForFlight(piece, false);
    if (auto* body = piece.GetComponent<Rigidbody>()) body->AddForce(direction * 3.5f, ForceMode::Impulse);
    const int price = SnakeBody::Of(piece).m_price;
    m_cash += price;
    // Each sale draws the magnet's area back by 0.3 along z, so ten sales move it by 3.
    if (BoxCollider* area = magnetCollider.Get()) area->SetCenter(area->Center() - Vec3{0.0f, 0.0f, 0.3f});
    ItemPricePopup(price);
    UpdateScore(m_cash);
    GameManager::inst->UpdateCoins(price);
    StartSequence("DestroyPart", DestroyPart(piece));
    // Erasing drops only the list entry; piece refers to the object itself, not to the vector's
    // slot. Later indices shift down by one, so an index kept from before is stale.
    BodyParts.erase(BodyParts.begin() + index);
}

void SnakeController::GrabDonut(GameObject& donut, GameObject& thief) {
    // A donut that is not in the chain skips the removal but is still taken and charged for.
    if (const int index = IndexOf(donut); index >= 0) BodyParts.erase(BodyParts.begin() + index);
    if (GameObject* hand = ThiefHandOf(thief)) {
        // Parented first and then placed on the hand, so the donut follows the hand's animation.
        donut.transform().SetParent(&hand->transform(), true);
        donut.transform().SetPosition(hand->transform().Position());
    }
    if (auto* animator = thief.GetComponentInChildren<Animator>()) animator->SetBool("Eat", true);
    const int price = SnakeBody::Of(donut).m_price;
    m_cash -= price;
    ItemPricePopup(-price);
    UpdateScore(m_cash);
}

// The stand's children are found by position: 2 is the customer, 3 the flash and 4 the cannon.
// Reordering them in the scene breaks this method.
void SnakeController::PassDonut(int index, GameObject& target) {
    Transform& stand = Require(target.transform().Parent(), "the target's stand");
    if (GameObject* endLine = GameObject::FindWithTag(Tag::EndLine))
        objectToFlicker = endLine->transform().GetChild(1).gameObject();
    if (!cakeEnding && m_Face)
        if (auto* animator =
                Require(m_Face->transform().Parent(), "the face's parent").gameObject().GetComponent<Animator>())
            animator->SetBool("End", true);
    // Retagged before the index check, so the target is used up even when no piece can be passed.
    target.SetTag(Tag::Untagged);
    MagnetImg->SetActive(false);
    ShieldImg->SetActive(false);
    magnetCollider->SetEnabled(false);
    if (auto* drag = GetComponent<DragTranslate>()) drag->SetEnabled(false);
    // xCount grows only after a piece is really passed, so this view change is tied to that count
    // and not to the number of targets touched.
    if (xCount == 1) {
        if (CameraFollow* follow = CameraFollow::Instance.Get()) {
            follow->laziness = 50.0f;
            follow->endView = true;
            follow->followTargetsCenter = true;
            follow->minDistance = 12.0f;
            follow->generalOffset = {0.0f, 18.0f, 10.0f};
        }
        GameManager::inst->SetPlayerSpeed(20.0f);
        Tween::MoveX(transform(), 0.0f, 0.05f);
    }
    StartSequence("FadeShot", FadeShot(stand.GetChild(3).gameObject()));
    StartSequence("ShotCanon", ShotCanon(stand.GetChild(4).gameObject()));
    // The flash and cannon have already been started; without a valid piece there is no customer,
    // cash or count.
    if (!IsIndexOf(BodyParts, index)) return;

    GameObject& piece = *BodyParts[static_cast<std::size_t>(index)];
    BodyParts.erase(BodyParts.begin() + index);
    GameObject& customer = stand.GetChild(2).gameObject();
    if (auto* animator = customer.GetComponent<Animator>()) animator->SetTrigger("GetDonut");
    // The target keeps its world position under the customer, so the tween below still aims at the
    // same spot.
    target.transform().SetParent(&customer.transform(), true);
    if (auto* body = piece.GetComponent<Rigidbody>()) body->useGravity = false;
    if (auto* collider = piece.GetComponent<Collider>()) collider->SetEnabled(false);
    // The destination is read once; the tween does not follow the target if it moves during the
    // 0.9 seconds.
    Tween::Move(piece.transform(), target.transform().Position(), 0.9f);
    StartSequence("MoveCharacter", MoveCharacter(customer, piece, target));
    const int price = SnakeBody::Of(piece).m_price;
    m_cash += price;
    UpdateScore(m_cash);
    ItemPricePopup(price);
    SoundManager::PlayClip(GameManager::inst->s_pass);
    xCount += 1;
}

Sequence SnakeController::FadeShot(ObjectRef objFade) {
    co_await Wait(0.05f);
    // The object may vanish during a wait, so the handle is tested again after each one.
    if (objFade) objFade->SetActive(true);
    co_await Wait(0.05f);
    if (objFade) objFade->SetActive(false);
}

Sequence SnakeController::ShotCanon(ObjectRef canon) {
    if (canon) {
        if (canon->transform().ChildCount() > 0)
            if (auto* confetti = canon->transform().GetChild(0).gameObject().GetComponent<ParticleEffect>())
                confetti->Play();
        Tween::PunchScale(canon->transform(), {0.4f, 0.4f, 0.4f}, 0.5f);
    }
    // A coroutine needs at least one co_await or co_return; the effects above do not depend on
    // this wait.
    co_await NextFrame();
}
