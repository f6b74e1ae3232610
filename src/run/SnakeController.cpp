/*
 * Keeps the chain of donut pieces: who is in it, where each piece stands and what it is worth.
 * InitializeLevel must run first to find the floor, the finish and the counter; StartMovement then
 * lets FixedUpdate place the chain. BodyParts is the ordered list that the index arguments refer
 * to, and pieces_ is its resolved copy for one step. Pieces enter through GrowSnake or GrowUpward
 * and leave through RemoveBodyParts, which puts them on the track to be collected again. Changes
 * to m_cash are shown through UpdateScore.
 */
#include "run/SnakeController.h"

#include "camera/CameraFollow.h"
#include "data/GameConstants.h"
#include "data/StoredKeys.h"
#include "meta/AddedSounds.h"
#include "meta/SoundManager.h"
#include "platform/Checked.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/Operations.h"
#include "platform/Random.h"
#include "platform/StaticReset.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/Bursts.h"
#include "run/GameManager.h"
#include "run/ObjectPool.h"
#include "run/PlayerMovement.h"
#include "run/SnakeBody.h"
#include "run/Tags.h"

#include <fmt/format.h>

using namespace platform;

namespace {

// m_cash is static and outlives any one controller, so it needs its own reset to the starting
// value of 1.
const StaticReset resetCash([] { SnakeController::m_cash = 1; });

// Counting upwards works only as long as Destroy leaves the child list unchanged during the loop.
// A null parent is allowed, so callers may pass references that were never filled.
void DestroyChildren(GameObject* parent, int fromIndex = 0) {
    if (!parent) return;
    Transform& t = parent->transform();
    for (int i = fromIndex; i < t.ChildCount(); ++i)
        Destroy(t.GetChild(i).gameObject());
}

// A piece joining or leaving the chain: kinematic with gravity on, collider enabled.
void MakeChainBody(GameObject& piece) {
    if (auto* body = piece.GetComponent<Rigidbody>()) {
        body->SetKinematic(true);
        body->useGravity = true;
    }
    if (auto* collider = piece.GetComponent<Collider>()) collider->SetEnabled(true);
}

// Keeps the magnet's reach in step with the chain, 0.3 for each piece. From the starting 6.0, four
// pieces collected and one knocked off give 6.0 + 1.2 - 0.3 = 6.9.
void MoveMagnetArea(BoxCollider* area, float dz) {
    if (area) area->SetCenter(area->Center() + Vec3{0.0f, 0.0f, dz});
}

} // namespace

void SnakeController::Start() {
    UpdateScore(m_cash);
}

// Compares handles without resolving them, so an entry whose object is destroyed still takes up an
// index until FixedUpdate drops it.
int SnakeController::IndexOf(const GameObject& piece) const {
    for (std::size_t i = 0; i < BodyParts.size(); ++i)
        if (BodyParts[i].GetHandle() == piece.GetHandle()) return static_cast<int>(i);
    return -1;
}

// Null for an empty chain, and also when the last entry's object is gone.
GameObject* SnakeController::LastPiece() const {
    return BodyParts.empty() ? nullptr : BodyParts.back().Get();
}

// Brings everything back to the start of a level. The order matters: ChooseFinish sets the mouth,
// the layout and cakeEnding that ClearChainObjects uses, and the chain is emptied before the
// starting donut is placed.
void SnakeController::InitializeLevel() {
    cakeEnding = true;
    m_cash = 1;
    UpdateScore(m_cash);
    xCount = 1;

    GameObject& floor = Require(GameObject::Find(Name::Floor), "the \"Floor\" object");
    floorCollider = floor.GetComponent<BoxCollider>();
    // Five units past the floor's far edge. FixedUpdate measures progress against this less 60: a
    // floor ending at z 355 gives 360, so a head at z 150 is at 150 / 300 = 0.5.
    maxFloorLength = Require(floorCollider.Get(), "the floor's box collider").WorldBounds().max.z + 5.0f;

    Transform& frame = Require(m_cashText->transform().Parent(), "the cash counter's frame");
    Transform& canvas = Require(frame.Parent(), "the cash counter's canvas");
    canvasObj = canvas.gameObject();
    Require(canvas.gameObject().GetComponent<RectTransform>(), "the cash canvas's rectangle").anchoredPosition = {1.0f,
                                                                                                                  1.0f};
    canvas.SetLocalScale(kVecOne);
    canvas.SetRotation(QuatIdentity());
    Require(frame.gameObject().GetComponent<RectTransform>(), "the cash frame's rectangle").anchoredPosition = {-3.5f,
                                                                                                                1.5f};

    // Until StartMovement sets this, FixedUpdate updates the progress but does not move the chain.
    GameConstants::IsPlayerMoving = false;
    finishlineCrossed = changeScale = isMagnetic = isShieldActive = gateCrossed = reachEnd = false;
    GameManager::inst->SetPlayerSpeed(20.0f);
    ChooseFinish();

    MagnetImg->SetActive(false);
    ShieldImg->SetActive(false);
    magnetCollider = MagnetObject->GetComponent<BoxCollider>();
    // Takes back the shifts that collected and lost pieces made in an earlier run.
    magnetCollider->SetCenter({0.0f, 0.0f, 6.0f});
    magnetCollider->SetEnabled(false);

    RemoveSameGate(Keys::Shape.Get());
    CheckSnakeDonut();
    ClearChainObjects();
    // The parent is lined up with the head before the starting donut is placed.
    m_BodyParts->transform().SetPosition(transform().Position());
    m_BodyParts->transform().SetRotation(transform().Rotation());
    frame.gameObject().SetActive(true);
    if (CameraFollow* follow = CameraFollow::Instance.Get()) {
        follow->minDistance = 6.0f;
        follow->endView = false;
    }
    if (ObjectPool* pool = ObjectPool::SharedInstance.Get()) pool->PoolObjects();
    GameManager::inst->PlaceStartingDonut();
    // Gathered last, so donuts put on the track by the pool or as the starting piece are found as
    // well.
    donuts.clear();
    for (GameObject* donut : GameObject::FindGameObjectsWithTag(Tag::Coin))
        donuts.emplace_back(donut);
}

// The receiver is "TestCube": under an "End" object for a cake, else a character whose face is tagged "Face".
void SnakeController::ChooseFinish() {
    GameObject* receiver = GameObject::Find(Name::TestCube);
    mouth = receiver;
    if (!receiver) return;
    Transform* parent = receiver->transform().Parent();
    if (parent && Name::Contains(parent->gameObject().Name(), Name::End)) {
        blockLayout = parent->GetChild(2).gameObject();
        return;
    }
    GameObject& face = Require(GameObject::FindWithTag(Tag::Face), "the character's \"Face\"");
    m_Face = face;
    m_FaceSkin = face.GetComponent<SkinnedMesh>();
    Transform& character = Require(Require(face.transform().Parent(), "the face's parent").Parent(), "the character");
    character.GetChild(2).gameObject().SetActive(false);
    face.transform().GetChild(0).gameObject().SetActive(false);
    camTarget = character.GetChild(3).gameObject();
    blockLayout = character.GetChild(4).GetChild(0).gameObject();
    blendShapeIndex = 0;
    cakeEnding = false;
}

void SnakeController::ClearChainObjects() {
    BodyParts.clear();
    fedPieces = fedReward = 0;
    DestroyChildren(m_BodyParts.Get());
    DestroyChildren(mouth.Get());
    DestroyChildren(passedDonuts.Get());
    // A cake keeps the first child of its layout; a character's layout is emptied completely.
    DestroyChildren(blockLayout.Get(), cakeEnding ? 1 : 0);
}

// A magnet or shield received before the start takes effect here, once the run is moving.
void SnakeController::StartMovement() {
    GameConstants::IsPlayerMoving = true;
    GameManager::inst->OnLevelStarted();
    if (GameConstants::magnetRecieved) StartMagnetRoutine();
    if (GameConstants::shieldRecieved) StartShieldRoutine();
}

// The first piece is pinned to the head, and LayOutColumns then lets the others follow it.
// Progress is reported even when the run stands still.
void SnakeController::FixedUpdate() {
    GameManager& manager = *GameManager::inst;
    const Vec3 head = transform().Position();
    m_levelProgress = head.z / (maxFloorLength - 60.0f);
    manager.UpdateLevelMenu(m_levelProgress);
    manager.gameSetting = 2;
    if (!GameConstants::IsPlayerMoving) return;

    if (!BodyParts.empty())
        if (GameObject* first = BodyParts[0].Get()) first->transform().SetPosition(head + Vec3{0.0f, 0.45f, 0.0f});
    DropDestroyedEntries();
    if (manager.moveCamera == 1)
        if (CameraFollow* follow = CameraFollow::Instance.Get()) follow->generalOffset.x = head.x * 3.0f;
    // LayOutColumns reads pieces_[0] without a test. pieces_ is empty exactly when BodyParts is,
    // so this return protects that read.
    if (BodyParts.empty()) return;
    LayOutColumns(head.y);
}

// One pass upwards; the index still advances past a removed entry, so the next one waits a step.
void SnakeController::DropDestroyedEntries() {
    // Rebuilt each step, entry for entry like BodyParts. With A, x, y, B and both x and y
    // destroyed, x is erased and y moves into its place as a null, giving A, null, B; y goes in
    // the next step.
    pieces_.clear();
    for (std::size_t i = 0; i < BodyParts.size(); ++i) {
        GameObject* piece = BodyParts[i].Get();
        if (!piece) {
            BodyParts.erase(BodyParts.begin() + static_cast<std::ptrdiff_t>(i));
            // The erased entry was the last one, so nothing has moved into its place.
            if (i == BodyParts.size()) break;
            piece = BodyParts[i].Get();
        }
        pieces_.push_back(piece);
    }
}

namespace {

// The pieces hang under one parent, whose matrices are fetched once per layout instead of looking the parent up on
// every read and write of a piece; the numbers are those Position and SetPosition give. A piece elsewhere is read and
// set as usual.
class PieceSpace {
public:
    // The matrices are read once here, so an instance is valid only while the parent stays still;
    // LayOutColumns makes a new one for each step. Without a parent the handle is null and local
    // positions count as world positions.
    explicit PieceSpace(const Transform* parent) : parent_(parent ? parent->gameObject().GetHandle() : Handle{}) {
        if (!parent) return;
        toWorld_ = parent->LocalToWorld();
        toLocal_ = parent->WorldToLocal();
    }
    Vec3 Position(const Transform& piece) const {
        if (piece.ParentHandle() != parent_) return piece.Position();
        return parent_.IsNull() ? piece.LocalPosition() : MovePoint(toWorld_, piece.LocalPosition());
    }
    void SetPosition(Transform& piece, const Vec3& position) const {
        if (piece.ParentHandle() != parent_) return piece.SetPosition(position);
        piece.SetLocalPosition(parent_.IsNull() ? position : MovePoint(toLocal_, position));
    }

private:
    // Vec3(m * Vec4(point, 1)) summed in glm's order, so the numbers are the same, but only for the three coordinates
    // kept and inline instead of a call per piece.
    static Vec3 MovePoint(const glm::mat4& m, const Vec3& point) {
        // m[3] holds the translation, and the fourth coordinate is dropped, which suits matrices
        // that only move, turn and scale. With no turn and a translation of (0, 0, 10), the point
        // (1, 2, 3) becomes (1, 2, 13).
        auto row = [&](int i) { return (m[0][i] * point.x + m[1][i] * point.y) + (m[2][i] * point.z + m[3][i]); };
        return {row(0), row(1), row(2)};
    }

    Handle parent_;
    glm::mat4 toWorld_{1.0f}, toLocal_{1.0f};
};

// How far a piece moves towards its place in one step.
struct ChainStep {
    // speed times step is the share of the remaining distance covered in one step.
    float speed = 0.0f;
    float step = 0.0f;
    float donutGap = 0.0f;
    float headY = 0.0f;
};

// A column base trails donutGap ahead of the previous piece at the head's height; any other piece stacks 0.5 above
// the previous one, at its base's z (when the base is still there).
void PlacePiece(const PieceSpace& space, const ChainStep& move, Transform& piece, const Transform& previous,
                const Transform* base, bool isBase) {
    const float speed = move.speed;
    const float step = move.step;
    const Vec3 p = space.Position(previous);
    Vec3 q = space.Position(piece);
    // At speed 10 and a step of 0.02 the share is 0.2, so a base 1.0 off to the side is 0.8 off
    // afterwards. A stacked piece moves at twice that and is left 0.6 off. A share above 1 would
    // overshoot the target.
    if (isBase) {
        q.x += (p.x - q.x) * speed * step;
        q.z += (p.z + move.donutGap - q.z) * speed * step;
        // A base takes the head's height at once; only x and z ease.
        q.y = move.headY;
    } else {
        q.x += (p.x - q.x) * 2.0f * speed * step;
        q.y += (p.y + 0.5f - q.y) * 2.0f * speed * step;
        if (base) q.z = base == &previous ? p.z : space.Position(*base).z; // nothing moved since p was read
    }
    space.SetPosition(piece, q);
}

} // namespace

// Columns of topLimit pieces, laid out from the head backwards. Each entry is looked up once: the piece of one place
// is the previous piece of the next, and a column's base serves the pieces above it.
void SnakeController::LayOutColumns(float headY) {
    // Pieces are moved from front to back, so each follows the place its predecessor has just been
    // given in this step. Index 0 is not moved here, as FixedUpdate has already pinned it.
    const ChainStep move{GameManager::inst->PlayerMovement->bodySpeed, Time::DeltaTime(), donutGap, headY};
    const PieceSpace space(m_BodyParts ? &m_BodyParts->transform() : nullptr);
    GameObject* previous = pieces_[0];
    GameObject* base = previous;
    for (std::size_t k = 1; k < pieces_.size(); ++k) {
        GameObject* const piece = pieces_[k];
        // With topLimit at 5, indexes 5 and 10 start new columns. The piece before index 5 is
        // index 4, the top of the first column, and that is the one it follows in x and z.
        // topLimit must not be zero.
        const int inColumn = static_cast<int>(k) % topLimit;
        if (inColumn == 0) base = piece;
        if (piece && previous)
            PlacePiece(space, move, piece->transform(), previous->transform(), base ? &base->transform() : nullptr,
                       inColumn == 0);
        // A null is passed on too, so the piece behind a gap keeps its place for one step.
        previous = piece;
    }
}

// The piece counts as attached and is paid for at once, but unless the chain is empty it gets its
// index only when AddPartAnimation ends.
void SnakeController::GrowSnake(GameObject& donut) {
    Haptics::Pulse(HapticKind::MediumImpact);
    // A knocked-off piece collected again must leave this list, or DeleteDroppedParts would
    // destroy it while it is in the chain.
    std::erase_if(DroppedParts, [&](const ObjectRef& dropped) { return dropped.GetHandle() == donut.GetHandle(); });
    SnakeBody& body = SnakeBody::Of(donut);
    body.is_attached = true;
    MakeChainBody(donut);
    m_cash += body.m_price;
    UpdateScore(m_cash);
    // Keeps its world position, so the piece does not jump when it changes parent.
    donut.transform().SetParent(&m_BodyParts->transform(), true);
    if (BodyParts.empty()) {
        BodyParts.emplace_back(donut);
    } else {
        StartSequence("AddPartAnimation", AddPartAnimation(donut, BodyParts.back()));
        Tween::RotateByTurns(donut.transform(), {-1.0f, 0.0f, 0.0f}, 0.6f);
    }
    ItemPricePopup(body.m_price);
    Bursts::Pickup(donut.transform().Position(), RunVelocity());
    MoveMagnetArea(magnetCollider.Get(), 0.3f);
}

// Chases the end of the chain in short moves and then joins it. t passes 1 in the seventh round (7
// x 0.15 = 1.05), so this takes about 0.21 seconds. The last piece is looked up in each round
// because the chain can grow or shrink meanwhile.
Sequence SnakeController::AddPartAnimation(ObjectRef piece, ObjectRef /*lastPiece*/) {
    float t = 0.0f;
    while (true) {
        t += 0.15f;
        GameObject* last = LastPiece();
        if (last && piece)
            Tween::Move(piece->transform(), last->transform().Position() + Vec3{0.0f, 1.0f, 2.0f}, 0.05f);
        co_await Wait(0.03f);
        if (t >= 1.0f) break;
    }
    // Tested again after the waits, as the piece may have been destroyed on the way.
    if (piece) BodyParts.push_back(piece);
}

// Knocks off the piece at index and all behind it. In a chain of six hit at index 2, pieces 2 to 5
// come off, 2 is destroyed, 3 to 5 land ahead and 0 and 1 remain. With prices 1, 2, 1 and 3 the
// popup shows -7.
void SnakeController::RemoveBodyParts(int index) {
    Log::Info("Collide {}", index);
    if (index < 0) return;
    GameManager::inst->PlayerMovement->moveBack = true;
    StartSequence("ResetSpeed", ResetSpeed());
    Haptics::Pulse(HapticKind::Warning);
    int lost = 0;
    for (std::size_t i = static_cast<std::size_t>(index); i < BodyParts.size(); ++i)
        if (GameObject* piece = BodyParts[i].Get()) KnockOff(*piece, lost);
    ItemPricePopup(-lost);
    if (static_cast<std::size_t>(index) < BodyParts.size())
        if (GameObject* hit = BodyParts[static_cast<std::size_t>(index)].Get()) Destroy(*hit);
    // Erased last, because the steps above still reach the pieces through their indexes.
    if (static_cast<std::size_t>(index) < BodyParts.size()) BodyParts.erase(BodyParts.begin() + index, BodyParts.end());
}

// Undoes GrowSnake for one piece: parent, flag, price and magnet reach. The Coin tag makes it
// collectable again, and its price, decorations included, then returns to the counter. BodyParts
// is left to the caller, which is still walking through it.
void SnakeController::KnockOff(GameObject& piece, int& lostPrice) {
    piece.transform().SetParent(nullptr, true);
    MakeChainBody(piece);
    SnakeBody& body = SnakeBody::Of(piece);
    body.is_attached = false;
    const Vec3 at = piece.transform().Position();
    const int ahead = Random::Range(8, 20);
    Tween::Move(piece.transform(), {at.x, 0.4f, at.z + static_cast<float>(ahead)}, 0.6f);
    m_cash -= body.m_price;
    lostPrice += body.m_price;
    piece.SetTag(Tag::Coin);
    UpdateScore(m_cash);
    DroppedParts.emplace_back(piece);
    MoveMagnetArea(magnetCollider.Get(), -0.3f);
}

void SnakeController::GrowUpward(int index) {
    if (index < 0) return; // a piece still joining the chain: a customer adds nothing after it
    GameObject& grownPiece = *At(BodyParts, index, "chain piece");
    SnakeBody& grown = SnakeBody::Of(grownPiece);
    // UpperLimit counts the pieces already grown from this one, so each new copy goes behind the
    // earlier ones. Growing twice from index 2 inserts at 3 and then at 4, and later pieces move
    // back one place each time.
    const int above = grown.UpperLimit;
    grown.UpperLimit = above + 1;
    const TemplateRef& shape = At(shapeTemplates, Keys::Shape.Get(), "shape template");
    GameObject& copy = Instantiate(*shape, &m_BodyParts->transform());
    // It starts beside the piece it grows from: from the template's place it would sweep the whole track on its way
    // to its column and could land in an obstacle on the way.
    copy.transform().SetPosition(grownPiece.transform().Position());
    SnakeBody& body = SnakeBody::Of(copy);
    body.is_attached = true;
    // A copy does not grow further pieces when it meets a customer itself.
    body.canStack = false;
    // A place past the end (pieces after a customer-grown one were lost) appends the piece.
    const std::size_t at = std::min(BodyParts.size(), static_cast<std::size_t>(index + above + 1));
    BodyParts.insert(BodyParts.begin() + static_cast<std::ptrdiff_t>(at), ObjectRef(copy));
}

void SnakeController::DeleteDroppedParts() {
    // Entries whose object is already gone, such as the piece that was hit, resolve to null and
    // are skipped.
    for (const ObjectRef& piece : DroppedParts)
        if (GameObject* dropped = piece.Get()) Destroy(*dropped);
    DroppedParts.clear();
}

void SnakeController::CheckSnakeDonut() {
    // Starts at 1, so the first child is kept whatever its name.
    for (int i = 1; i < transform().ChildCount(); ++i) {
        GameObject& child = transform().GetChild(i).gameObject();
        if (Name::Contains(child.Name(), Name::Dounut)) Destroy(child);
    }
}

void SnakeController::SlowSpeed(float speed) {
    GameManager::inst->SetPlayerSpeed(speed);
}
void SnakeController::NormalSpeed() {
    GameManager::inst->SetPlayerSpeed(20.0f);
}
void SnakeController::ResetScale(GameObject& object) {
    object.transform().SetLocalScale(kVecOne);
}

// Reserves two more places behind the piece and bars the pieces there from stacking. At index 3
// with UpperLimit 0, the limit becomes 2 and pieces 4 and 5 are marked; the loop stops early at
// the end of the chain.
void SnakeController::UpwardDonut(int index) {
    SnakeBody& body = SnakeBody::Of(*At(BodyParts, index, "chain piece"));
    body.UpperLimit += 2;
    for (int i = index + 1; i <= index + body.UpperLimit && i < static_cast<int>(BodyParts.size()); ++i)
        if (GameObject* piece = BodyParts[static_cast<std::size_t>(i)].Get()) SnakeBody::Of(*piece).canStack = false;
}

void SnakeController::AddCash(int amount) {
    m_cash += amount;
    ItemPricePopup(amount);
    UpdateScore(m_cash);
}

// Zero while the run stands still or when the manager or steering is missing, so bursts then stay
// where they are.
Vec3 SnakeController::RunVelocity() const {
    const GameManager* manager = GameManager::inst.Get();
    const PlayerMovement* steering = manager ? manager->PlayerMovement.Get() : nullptr;
    return GameConstants::IsPlayerMoving && steering ? Vec3{0.0f, 0.0f, steering->playerSpeed} : Vec3{0.0f};
}

void SnakeController::TakeCashBill(GameObject& bill) {
    // Untagged first, so that another chain piece touching the same bill is not paid for it too.
    bill.SetTag(Tag::Untagged);
    Haptics::Pulse(HapticKind::MediumImpact);
    SoundManager::PlayClip(AddedSounds::cashBill);
    Bursts::CashBill(bill.transform().Position(), RunVelocity());
    AddCash(2);
    Destroy(bill);
}

void SnakeController::UpdateScore(int amount) {
    Text* counter = m_cashText.Get();
    if (!counter) return;
    // Only the display stops at zero; the stored amount may be negative. At -3, a gain of 2 gives
    // -1 and still shows $0.
    counter->text = amount < 0 ? "$0" : "$" + std::to_string(amount);
    // A punch still under way is completed first, so quick gains never inflate the counter.
    Tween::Kill(counter->gameObject(), true);
    Tween::PunchScale(counter->transform(), kVecOne, 0.5f);
}

void SnakeController::Update() {
    // Moves a tenth of the way to the newest frame time, which steadies the reading. From 0.020, a
    // frame of 0.030 gives 0.021, shown as 48 fps.
    deltaTime += (Time::DeltaTime() - deltaTime) * 0.1f;
    // A hidden meter is not drawn: formatting its text every frame would be wasted.
    Text* meter = fpsMeter.Get();
    if (meter && meter->IsActiveAndEnabled()) meter->text = fmt::format("{:.0f} fps", 1.0f / deltaTime);
}

// Ends the push back that RemoveBodyParts starts. The run goes on at 10, half the normal speed,
// until something else sets it.
Sequence SnakeController::ResetSpeed() {
    co_await Wait(0.4f);
    GameManager::inst->PlayerMovement->moveBack = false;
    GameManager::inst->SetPlayerSpeed(10.0f);
}

Sequence SnakeController::Jump_False() {
    co_await Wait(0.2f);
    GameManager::inst->PlayerMovement->jump = false;
}

Sequence SnakeController::FalseActiveObject(ObjectRef objToFalse) {
    co_await Wait(1.0f);
    if (objToFalse) objToFalse->SetActive(false);
}

// Waits two seconds, where the piece's own DestroyPart waits one.
Sequence SnakeController::DestroyPart(ObjectRef tempObj) {
    co_await Wait(2.0f);
    if (tempObj) Destroy(*tempObj);
}

// The part is handed to the target even if the character is gone by then. The character makes a
// half turn and walks 15 units along x in five seconds.
Sequence SnakeController::MoveCharacter(ObjectRef character, ObjectRef part, ObjectRef target) {
    co_await Wait(1.0f);
    if (part && target) part->transform().SetParent(&target->transform(), true);
    if (!character) co_return;
    Tween::RotateBy(character->transform(), {0.0f, 180.0f, 0.0f}, 0.5f);
    if (auto* animator = character->GetComponent<Animator>()) animator->SetTrigger("Walk");
    Tween::Move(character->transform(), character->transform().Position() + Vec3{15.0f, 0.0f, 0.0f}, 5.0f);
}

// Ties operation names to methods. The strings are separate from the C++ names, so renaming a
// method leaves its entry valid only if the string is kept; methods with a parameter also list its
// name.
void SnakeController::RegisterOperations() {
    using SC = SnakeController;
    Operations::For<SC>("SnakeController")
        .Add("InitializeLevel", &SC::InitializeLevel)
        .Add("StartMovement", &SC::StartMovement)
        .Add("DeleteDroppedParts", &SC::DeleteDroppedParts)
        .Add("CheckSnakeDonut", &SC::CheckSnakeDonut)
        .Add("NormalSpeed", &SC::NormalSpeed)
        .Add("ChangeShape", &SC::ChangeShape)
        .Add("ChangePlayerHand", &SC::ChangePlayerHand)
        .Add("StartMagnetRoutine", &SC::StartMagnetRoutine)
        .Add("StartShieldRoutine", &SC::StartShieldRoutine)
        .Add("CompleteLevel", &SC::CompleteLevel)
        .Add("AddCash", &SC::AddCash, {"amount"})
        .Add("SlowSpeed", &SC::SlowSpeed, {"speed"})
        .Add("RemoveBodyParts", &SC::RemoveBodyParts, {"index"});
}
