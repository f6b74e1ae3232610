// SnakeController: the finish, where the chain's pieces are fed last first with rising multipliers.

#include "camera/CameraFollow.h"
#include "data/GameConstants.h"
#include "meta/SoundManager.h"
#include "platform/Checked.h"
#include "platform/Haptics.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/input/DragTranslate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

using namespace platform;

namespace {

// Looked up again at each use and tested by the callers, so no sequence keeps a camera pointer
// across a wait.
CameraFollow* Follow() {
    return CameraFollow::Instance.Get();
}

void FollowBoth(GameObject* target) {
    if (CameraFollow* follow = Follow()) follow->SetTargets(target, target);
}

// Answers false when the face has no parent or no grandparent, so it can be asked before the
// hierarchy is required.
bool GrandparentNamed(const GameObject& face, std::string_view fragment) {
    const Transform* parent = face.transform().Parent();
    const Transform* grandparent = parent ? parent->Parent() : nullptr;
    return grandparent && Name::Contains(grandparent->gameObject().Name(), fragment);
}

} // namespace

void SnakeController::CompleteLevel() {
    if (finishlineCrossed) return;
    // Set before any other work, so a second finish contact returns at once. OnTriggerEnter reads
    // the same flag to ignore magnets, drops and unicorn buttons from now on.
    finishlineCrossed = true;
    Haptics::Pulse(HapticKind::Success);
    DeleteDroppedParts();
    if (cakeEnding)
        StartSequence("Level_Complete_Init2", Level_Complete_Init2());
    else
        StartSequence("Level_Complete_Init", Level_Complete_Init());
}

// Both endings call this first. It repeats the collider and counter steps of the Finish contact
// because the EndLine contact does not hide the counter.
void SnakeController::StopForFinish() {
    MagnetImg->SetActive(false);
    ShieldImg->SetActive(false);
    magnetCollider->SetEnabled(false);
    Require(m_cashText->transform().Parent(), "the cash counter's frame").gameObject().SetActive(false);
    GameConstants::IsPlayerMoving = false;
}

void SnakeController::SetMouthWeight(float weight) {
    // Writes the blend shape chosen by blendShapeIndex, so that index must be settled before the
    // first call. Callers here use weights from 0 to 100; without a face skin nothing happens.
    if (SkinnedMesh* face = m_FaceSkin.Get()) face->SetBlendShapeWeight(blendShapeIndex, weight);
}

// A piece that still exists goes to the receiver with a multiplier box; its price times the multiplier is
// added to the run's cash.
bool SnakeController::FeedPiece(std::size_t index, int& multiplier, const Vec3& boxScale) {
    Haptics::Pulse(HapticKind::RigidImpact);
    GameObject* piece = BodyParts[index].Get();
    if (!piece) {
        // A vanished piece is removed without advancing the multiplier. Erasing moves only the
        // entries behind it, and FeedChain walks towards the front, so no piece is skipped.
        BodyParts.erase(BodyParts.begin() + static_cast<std::ptrdiff_t>(index));
        return false;
    }
    // From here the piece obeys only the feed: flying over an unserved stand must not hand it out as well.
    if (auto* collider = piece->GetComponent<Collider>()) collider->SetEnabled(false);
    // The box is only decoration: without a template or a layout object the piece is still paid
    // for below.
    if (multiplyPref && blockLayout) {
        GameObject& box = Instantiate(*multiplyPref, &blockLayout->transform());
        box.transform().SetLocalScale(boxScale);
        box.transform().SetLocalRotation(QuatIdentity());
        // The max keeps the divisor at 1 or more, so a list with a single colour does not divide
        // by zero. With 6 colours the divisor is 5: index 3 gives colour 4, index 4 gives colour
        // 0.
        if (!blockColors.empty())
            if (auto* mesh = box.GetComponent<MeshRenderer>())
                mesh->SetMaterial(At(
                    blockColors, static_cast<long long>((index + 1) % std::max<std::size_t>(blockColors.size() - 1, 1)),
                    "block colour"));
        if (box.transform().ChildCount() > 0)
            if (auto* label = box.transform().GetChild(0).gameObject().GetComponent<Text>())
                label->text = std::to_string(multiplier) + "x";
    }
    const int price = SnakeBody::Of(*piece).m_price;
    // The pop-up shows the plain price, while the cash and fedReward receive the multiplied one. A
    // piece priced 5 at multiplier 10 pops up 5 and adds 50.
    ItemPricePopup(price);
    m_cash += price * multiplier;
    ++fedPieces;
    fedReward += price * multiplier;
    UpdateScore(m_cash);
    // Passed by reference, so the next piece fed gets the higher value.
    multiplier += 1;
    SoundManager::PlayClip(GameManager::inst->s_pass);
    return true;
}

// The feed both endings share: the pieces, last first, fly to the receiver with rising multipliers; on a cake
// they pile up 0.5 apart and stay on it.
Sequence SnakeController::FeedChain(FeedStyle style) {
    // For three existing pieces, index 2 is paid at 10x, index 1 at 11x and index 0 at 12x.
    int multiplier = 10;
    float height = 0.0f;
    std::size_t remaining = BodyParts.size();
    while (remaining > 0) {
        const std::size_t index = --remaining;
        if (!FeedPiece(index, multiplier, style.boxScale)) continue;
        const ObjectRef piece = BodyParts[index]; // read now: the piece may leave the list during the wait
        // reachEnd tells CrownCake that at least one piece was really piled; it stays untouched
        // when every entry had vanished.
        if (style.pile) reachEnd = changeScale = true;
        // The move is not awaited; only the 0.1 wait below separates one piece from the next. On a
        // pile the targets rise by 0, 0.5, 1.0 and so on, otherwise all pieces share the mouth's
        // position.
        Tween::Move(piece->transform(), mouth->transform().Position() + Vec3{0.0f, height, 0.0f}, 1.0f);
        if (style.pile) {
            // Parenting in feeding order is what lets CrownCake take the mouth's last child as the
            // top piece.
            piece->transform().SetParent(&mouth->transform(), true);
            height += 0.5f;
        }
        // After the loop camTarget is the last piece fed, which EatFedPieces and CrownCake make
        // the camera follow.
        camTarget = piece;
        co_await Wait(0.1f);
        if (objectToFlicker) StartSequence("FadeShot", FadeShot(objectToFlicker));
        // The list can shrink during the wait. If 4 were still to come but only 3 entries are
        // left, the next index is 2 instead of one past the end.
        remaining = std::min(remaining, BodyParts.size());
    }
}

// An empty chain at the finish: the customers who got nothing look disappointed.
Sequence SnakeController::FinishEmpty() {
    co_await Wait(1.0f);
    co_await ShowUnservedCustomers();
}

// Both endings finish here, whether pieces were fed or the chain was empty.
void SnakeController::EndFinish() {
    GameManager::inst->ScoreMultiplier();
    if (CameraFollow* follow = Follow()) follow->laziness = 15.0f;
}

void SnakeController::SetDragEnabled(bool enabled) {
    if (auto* drag = GetComponent<DragTranslate>()) drag->SetEnabled(enabled);
}

// The character ending: the pieces are fed into the mouth, then chewed.
Sequence SnakeController::Level_Complete_Init() {
    // Kept as a handle, not a reference, because it is used after a wait and tested again there.
    const ObjectRef character = PrepareCharacterFinish();
    if (BodyParts.empty()) {
        FollowBoth(camTarget.Get());
        if (CameraFollow* follow = Follow()) follow->minDistance = 50.0f;
        co_await FinishEmpty();
    } else {
        // Dragging is off during the feed and comes back on in EatFedPieces. The empty branch
        // leaves it alone, and ShowUnservedCustomers enables it anyway.
        SetDragEnabled(false);
        co_await Wait(0.5f);
        if (character) character->transform().GetChild(2).gameObject().SetActive(true);
        co_await FeedChain({.boxScale = kVecOne, .pile = false});
        co_await EatFedPieces();
    }
    EndFinish();
}

// Returns the character, the face's grandparent.
ObjectRef SnakeController::PrepareCharacterFinish() {
    GameObject& face = *m_Face;
    // Must come before SetMouthWeight, which writes to the shape this index selects. Other
    // characters keep the index already set.
    if (GrandparentNamed(face, Name::Squid)) blendShapeIndex = 2;
    StopForFinish();
    // The whole "or" is the condition: a face under either named character starts at weight 100,
    // any other at 0.
    SetMouthWeight(GrandparentNamed(face, Name::Poppy) || GrandparentNamed(face, Name::Squid) ? 100.0f : 0.0f);
    if (CameraFollow* follow = Follow()) {
        follow->generalOffset = {0.0f, 10.0f, -10.0f};
        follow->endView = false;
    }
    return Require(Require(face.transform().Parent(), "the face's parent").Parent(), "the character").gameObject();
}

Sequence SnakeController::EatFedPieces() {
    FollowBoth(camTarget.Get());
    if (CameraFollow* follow = Follow()) follow->minDistance = 50.0f;
    co_await Wait(1.0f);
    if (CameraFollow* follow = Follow()) follow->followTargetsCenter = true;
    ShowLevelText(true);
    // The pieces are only hidden, not destroyed, and their entries stay in BodyParts.
    for (const ObjectRef& piece : BodyParts)
        if (piece) piece->SetActive(false);
    SetMouthWeight(0.0f);
    co_await Wait(0.01f);
    co_await Chew();
    ShowLevelText(false);
    SetMouthWeight(0.0f);
    Haptics::Pulse(HapticKind::Success);
    SetDragEnabled(true);
    co_await Wait(1.0f);
}

// Three chews of the character's mouth.
Sequence SnakeController::Chew() {
    for (int chew = 0; chew < 3; ++chew) {
        // The first chew needs no reset because EatFedPieces has just set the weight to 0 and
        // waited.
        if (chew > 0) {
            SetMouthWeight(0.0f);
            co_await Wait(0.01f);
        }
        // Opening takes 25 steps of 0.01 and closing 25 steps of 0.015, so with the 0.015 hold one
        // chew has waits of 0.64 in total. The integer steps of 4 land exactly on 100 and 0.
        for (int weight = 4; weight <= 100; weight += 4) {
            SetMouthWeight(static_cast<float>(weight));
            co_await Wait(0.01f);
        }
        SetMouthWeight(100.0f);
        co_await Wait(0.015f);
        for (int weight = 96; weight >= 0; weight -= 4) {
            SetMouthWeight(static_cast<float>(weight));
            co_await Wait(0.015f);
        }
        SoundManager::PlayClip(GameManager::inst->s_chewingSound);
    }
}

// Customers whose target was never served look disappointed, one after another.
Sequence SnakeController::ShowUnservedCustomers() {
    // The list is rebuilt from whatever still carries the Target tag, which is what counts as
    // unserved here. It holds handles because a target may disappear during the 0.2 waits, hence
    // the test in the loop.
    DonutTargets.clear();
    for (GameObject* target : GameObject::FindGameObjectsWithTag(Tag::Target))
        DonutTargets.emplace_back(target);
    for (const ObjectRef& target : DonutTargets) {
        if (!target) continue;
        // The customer is child 2 of the target's parent, so each stand must keep that child
        // order.
        GameObject& customer = Require(target->transform().Parent(), "the target's stand").GetChild(2).gameObject();
        if (auto* animator = customer.GetComponent<Animator>()) animator->SetBool("NoDonut", true);
        co_await Wait(0.2f);
    }
    SoundManager::PlayClip(GameManager::inst->s_crowdSound);
    const bool characterEnding = !cakeEnding;
    if (characterEnding) ShowLevelText(true);
    co_await Wait(2.0f);
    SetDragEnabled(true);
    co_await Wait(1.0f);
    if (characterEnding) ShowLevelText(false);
}

void SnakeController::ShowLevelText(bool shown) {
    // Without a face, or with a face that has no child 0 to act as label, the request is dropped.
    if (!m_Face || m_Face->transform().ChildCount() == 0) return;
    GameObject& label = m_Face->transform().GetChild(0).gameObject();
    if (!shown) {
        label.SetActive(false);
        return;
    }
    // The text is written before the label is activated, so an earlier text is not shown first.
    if (auto* text = label.GetComponentInChildren<Text>(true))
        text->text = "Level " + std::to_string(GameManager::inst->m_currentLevel) + "  Completed  ";
    label.SetActive(true);
    Tween::PunchScale(label.transform(), {0.4f, 0.4f, 0.4f}, 2.0f);
}

// The cake ending: the pieces pile up on the cake and the top one gets its topper.
Sequence SnakeController::Level_Complete_Init2() {
    // Has to run before the feed: it sets blockLayout, under which FeedPiece creates the
    // multiplier boxes.
    PrepareCakeFinish();
    if (BodyParts.empty()) {
        co_await FinishEmpty();
    } else {
        // A starting value for the camera: FeedChain replaces it with each piece, and if none
        // still exists CrownCake follows the mouth itself.
        camTarget = mouth;
        SetDragEnabled(false);
        co_await FeedChain({.boxScale = {0.4f, 0.3f, 0.4f}, .pile = true});
        co_await CrownCake();
    }
    EndFinish();
}

void SnakeController::PrepareCakeFinish() {
    StopForFinish();
    blockLayout = Require(mouth->transform().Parent(), "the cake").GetChild(2).gameObject();
    FollowBoth(mouth.Get());
    if (CameraFollow* follow = Follow()) {
        follow->minDistance = 15.0f;
        follow->generalOffset = {0.0f, 20.0f, -10.0f};
        follow->followTargetsCenter = true;
        follow->endView = false;
    }
}

Sequence SnakeController::CrownCake() {
    FollowBoth(camTarget.Get());
    Transform& cake = mouth->transform();
    // The topper is child 3 of the top piece, so it appears only if something was piled and that
    // piece has at least four children. Otherwise the sound, haptic pulse and wait still follow.
    if (reachEnd && cake.ChildCount() > 0) {
        Transform& top = cake.GetChild(cake.ChildCount() - 1);
        if (top.ChildCount() > 3) top.GetChild(3).gameObject().SetActive(true);
    }
    SoundManager::PlayClip(GameManager::inst->s_crowdSound);
    // Cleared only after the check above has used it.
    reachEnd = false;
    Haptics::Pulse(HapticKind::Success);
    SetDragEnabled(true);
    co_await Wait(3.0f);
}
