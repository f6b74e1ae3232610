/*
 * Decides what a donut piece does when it is switched on and when it touches something on the
 * track. Activation turns the decorations showing on it into a DonutLayer record and a price;
 * afterwards contacts are sorted by the touched object's tag. The piece handles its own tag,
 * collider and feedback, and passes changes to the chain to SnakeController, mostly by its index
 * in BodyParts. is_attached keeps loose pieces from reacting, while once_gate, set by gate effects
 * and by a cut, blocks further ones until the piece leaves a gate.
 */
#include "run/SnakeBody.h"

#include "camera/CameraShake.h"
#include "data/GameConstants.h"
#include "meta/AddedSounds.h"
#include "meta/SoundManager.h"
#include "platform/Checked.h"
#include "platform/Haptics.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "run/Bursts.h"
#include "run/GameManager.h"
#include "run/SnakeController.h"
#include "run/Tags.h"
#include "run/TriggerScript.h"

using namespace platform;

namespace {

// Does nothing when there is no main camera or it carries no CameraShake.
void LittleShake() {
    if (Camera* camera = Camera::Main())
        if (auto* shake = camera->GetComponent<CameraShake>()) shake->LittleShake();
}

} // namespace

SnakeBody& SnakeBody::Of(GameObject& piece) {
    return Require(piece.GetComponent<SnakeBody>(), "a donut piece's SnakeBody");
}

void SnakeBody::OnEnable() {
    SetUpPiece();
}

// Each activation: find the chain, read the decorations shown on the piece into a fresh record, show them.
void SnakeBody::SetUpPiece() {
    Player = FindObjectOfType<SnakeController>();
    if (Name::Contains(gameObject().Name(), Name::Dounut)) {
        bunties = IsActiveInHierarchy(m_bunties);
        chocobar = IsActiveInHierarchy(m_chocobar);
        strawberry = IsActiveInHierarchy(m_strawberry);
        redCream = IsActiveInHierarchy(m_cream);
        sprinkles = IsActiveInHierarchy(m_sprinkles);
        cherry = IsActiveInHierarchy(m_cherry);
        pine = IsActiveInHierarchy(m_pine);
        banana = IsActiveInHierarchy(m_banana);
        frame = IsActiveInHierarchy(m_frame);
        // Juice is not read from the children. Both flags start false, so InitializeReplace hides
        // both juice objects on a piece that is not dough until a gate adds them.
        bottomJuice = topJuice = false;
        SetActive(donutPlate, false);
    }
    // Each activation makes a new record instead of refilling the old one, so anyone still holding
    // the earlier shared pointer keeps its values.
    donutLayer = std::make_shared<DonutLayer>(DonutLayer{.hasBottomJuice = bottomJuice,
                                                         .hasTopJuice = topJuice,
                                                         .hasNuts = chocobar,
                                                         .hasStrawberry = strawberry,
                                                         .hasStrawberryCream = redCream,
                                                         .hasBunties = bunties,
                                                         .hasSprinkles = sprinkles,
                                                         .hasCherry = cherry,
                                                         .hasBanana = banana,
                                                         .hasPine = pine,
                                                         .hasPlate = plate});
    InitializeReplace();
}

// Makes the piece look like donutLayer, which must be set by then. Dough pieces and objects that
// are not donuts return early, with their look and price untouched.
void SnakeBody::InitializeReplace() {
    const std::string& name = gameObject().Name();
    if (!Name::Contains(name, Name::Dounut) || Name::Contains(name, Name::Dough)) return;
    const DonutLayer& layer = *donutLayer;
    SetActive(m_bunties, layer.hasBunties);
    SetActive(m_chocobar, layer.hasNuts);
    SetActive(m_strawberry, layer.hasStrawberry);
    // Either juice flag shows both juice objects; they are switched separately only later, by the
    // gate methods.
    SetActive(m_bottom_juice, layer.hasBottomJuice || layer.hasTopJuice);
    SetActive(m_top_juice, layer.hasBottomJuice || layer.hasTopJuice);
    SetActive(donutPlate, layer.hasPlate);
    SetActive(m_cream, layer.hasStrawberryCream);
    SetActive(m_sprinkles, layer.hasSprinkles);
    SetActive(m_cherry, layer.hasCherry);
    SetActive(m_banana, layer.hasBanana);
    SetActive(m_pine, layer.hasPine);
    // Runs after the switches above because it counts what they left showing. Only direct children
    // count, each adding 1: a price of 1 with three active children becomes 4.
    for (int i = 0; i < transform().ChildCount(); ++i)
        if (transform().GetChild(i).gameObject().ActiveInHierarchy()) m_price += 1;
}

// Also clears the rotation, since a spin killed halfway would leave the piece turned. The gate
// effects call it before starting a new punch or shake, so scale changes begin from one.
void SnakeBody::StopTween() {
    Tween::Kill(gameObject());
    transform().SetLocalScale(kVecOne);
    transform().SetRotation(QuatIdentity());
}

// Unlike StopTween, leaves the rotation as it is.
void SnakeBody::StopPiece() {
    Tween::Kill(gameObject());
    transform().SetLocalScale(kVecOne);
}

void SnakeBody::ResetScale(GameObject& object) {
    object.transform().SetLocalScale(kVecOne);
}

// Gives -1 without a chain, and also while the piece is still flying towards its place, because
// AddPartAnimation enters it in BodyParts only at the end.
int SnakeBody::Index() const {
    return Player ? Player->IndexOf(gameObject()) : -1;
}

// The tests form one else-if chain, so a contact has at most one effect. Pieces not attached
// return at once, which also means Player is used below only for pieces the chain has taken in.
void SnakeBody::OnTriggerEnter(Collider& other) {
    if (!is_attached) return;
    GameObject& touched = other.gameObject();
    SnakeController& chain = *Player;
    GameManager& manager = *GameManager::inst;
    if (touched.CompareTag(Tag::Coin)) {
        SoundManager::PlayClip(manager.s_stackAdd);
        chain.GrowSnake(touched);
        // The new piece loses its Coin tag so that the next chain piece touching it does not
        // collect it a second time. KnockOff gives the tag back.
        touched.SetTag(Tag::Untagged);
    } else if (touched.CompareTag(Tag::Cash)) {
        chain.TakeCashBill(touched);
    } else if (touched.CompareTag(Tag::Obstacle)) {
        HandleObstacle(touched, Index());
    } else if (touched.CompareTag(Tag::Magnet)) {
        chain.TakeMagnetPickup(touched);
    } else if (touched.CompareTag(Tag::Finish)) {
        Haptics::Pulse(HapticKind::RigidImpact);
        touched.SetTag(Tag::Untagged);
        // The finish object needs at least two children; the second is handed to the chain.
        chain.PassDonut(Index(), touched.transform().GetChild(1).gameObject());
    } else if (touched.CompareTag(Tag::EndLine)) {
        touched.SetTag(Tag::Untagged);
        Haptics::Pulse(HapticKind::MediumImpact);
        chain.CompleteLevel();
    } else if (touched.CompareTag(Tag::Drop) && !once_gate && !chain.isShieldActive) {
        StopPiece();
        Haptics::Pulse(HapticKind::RigidImpact);
        SoundManager::PlayClip(manager.s_knifeCut);
        // Index is looked up while the piece is still in BodyParts, as RemoveBodyParts erases it
        // and everything behind it.
        chain.RemoveBodyParts(Index());
        once_gate = true;
    } else if (touched.CompareTag(Tag::Sell)) {
        StopPiece();
        // Tag, flag and collider are cleared before the sale, so the piece takes part in no more
        // contacts on its way out.
        gameObject().SetTag(Tag::Untagged);
        is_attached = false;
        if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(false);
        // The selling point's first child marks the direction: the vector runs from the touched
        // object to that child.
        const Vec3 direction = touched.transform().GetChild(0).Position() - touched.transform().Position();
        chain.SellDonut(Index(), direction);
        LittleShake();
    } else if (touched.CompareTag(Tag::Shop)) {
        StopPiece();
        SoundManager::PlayClip(AddedSounds::shop);
        Bursts::Shop(transform().Position(), chain.RunVelocity());
        Destroy(gameObject());
    } else if (touched.CompareTag(Tag::Thief)) {
        StopPiece();
        Haptics::Pulse(HapticKind::RigidImpact);
        SoundManager::PlayClip(manager.s_thief);
        gameObject().SetTag(Tag::Untagged);
        // Both tags are cleared, so this thief takes one piece and the pieces behind it pass.
        touched.SetTag(Tag::Untagged);
        is_attached = false;
        if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(false);
        chain.GrabDonut(gameObject(), touched);
    } else if (touched.CompareTag(Tag::Customer) && canStack) {
        StopPiece();
        Haptics::Pulse(HapticKind::RigidImpact);
        SoundManager::PlayClip(manager.s_thief);
        chain.GrowUpward(Index());
    } else if (Tag::IsGate(touched.Tag()) && !once_gate) {
        // A gate tag without a TriggerScript is ignored. Otherwise AddLayer comes first, and the
        // burst then appears at the place the piece has afterwards.
        if (auto* gate = touched.GetComponent<TriggerScript>()) {
            gate->AddLayer(gameObject());
            Bursts::Gate(transform().Position(), gate->burstColour, chain.RunVelocity());
        }
    }
}

// Without a shield the piece and those behind it are lost. With one the chain stays whole and the
// obstacle gives way: a cube has its parent's Animator stopped, anything else is broken into
// parts. An index of -1 still gives sound and shake but removes nothing.
void SnakeBody::HandleObstacle(GameObject& obstacle, int index) {
    SnakeController& chain = *Player;
    if (!chain.isShieldActive) {
        SoundManager::PlayClip(GameManager::inst->s_knifeCut);
        chain.RemoveBodyParts(index);
        LittleShake();
        return;
    }
    if (Name::Contains(obstacle.Name(), Name::Cube)) {
        if (auto* animator =
                Require(obstacle.transform().Parent(), "the crusher's parent").gameObject().GetComponent<Animator>())
            animator->SetEnabled(false);
        return;
    }
    // The sequences are started by the number of parts released; when it is zero, nothing is
    // scheduled and the obstacle stays.
    for (int parts = SnakeController::ReleaseObstacleParts(obstacle); parts > 0; --parts)
        StartSequence("DestroyPart", DestroyPart(obstacle));
}

// Takes the reference by value because the sequence outlives the call that starts it, and tests it
// after the wait since the object may be gone by then.
Sequence SnakeBody::DestroyPart(ObjectRef tempObj) {
    co_await Wait(1.0f);
    if (tempObj) Destroy(*tempObj);
}

void SnakeBody::OnTriggerExit(Collider& other) {
    if (!Player || !Player->changeScale) transform().SetLocalScale(kVecOne);
    if (Tag::IsGate(other.gameObject().Tag())) {
        Vec3 position = transform().Position();
        // Fry lowers the piece to 0.2; leaving the gate lifts it back to 0.45, the height
        // FixedUpdate gives the first piece above the head. Stacked pieces then ease up to their
        // own place again.
        position.y = 0.45f;
        transform().SetPosition(position);
        once_gate = false;
    }
}
