// SnakeController: the chain's shapes and the hand's skin.

#include "data/StoredKeys.h"
#include "platform/Checked.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/tween/Tween.h"
#include "run/SnakeBody.h"
#include "run/SnakeController.h"
#include "run/Tags.h"

using namespace platform;

namespace {

// The renderer that shows a piece's body: on the piece itself, else on its first child.
MeshRenderer* BodyRenderer(GameObject& piece) {
    if (auto* renderer = piece.GetComponent<MeshRenderer>()) return renderer;
    if (piece.transform().ChildCount() == 0) return nullptr;
    return piece.transform().GetChild(0).gameObject().GetComponent<MeshRenderer>();
}

// The decoration meshes sit under the piece's child 3, one grandchild per layer. GetChild(3) is
// reached without a count check, so pass only pieces built with that hierarchy; the result can be
// null when the grandchild has no renderer.
MeshRenderer* JuiceRenderer(GameObject& piece, int layer) {
    return piece.transform().GetChild(3).GetChild(layer).gameObject().GetComponent<MeshRenderer>();
}

} // namespace

// Empties the chain list without destroying the objects it named, and puts the cash back to its
// starting 1 before the counter is redrawn. The sequence then rebuilds the loose donuts listed in
// `donuts`, which is a separate list from BodyParts.
void SnakeController::ChangeShape() {
    BodyParts.clear();
    m_cash = 1;
    UpdateScore(m_cash);
    StartSequence("ReplaceAllDonuts", ReplaceAllDonuts(Keys::Shape.Get()));
}

// Every loose donut of the level becomes shape `index`, keeping its decoration record, all in one frame.
Sequence SnakeController::ReplaceAllDonuts(int index) {
    const TemplateRef shape = At(shapeTemplates, index, "shape template");
    // Iterating by reference matters: the copy is written back into the same slot, so `donuts`
    // keeps its length and order. Entries that are destroyed or inactive are skipped and stay as
    // they were.
    for (ObjectRef& entry : donuts) {
        GameObject* old = entry.Get();
        if (!old || !old->ActiveInHierarchy()) continue;
        const DonutLayerRef layer = SnakeBody::Of(*old).donutLayer;
        GameObject& copy = Instantiate(*shape, old->transform().Parent());
        // The head's OnTriggerEnter recognises a collectable piece by this tag, so a copy without
        // it could not be picked up there.
        copy.SetTag(Tag::Coin);
        copy.transform().SetPosition(old->transform().Position());
        SnakeBody& body = SnakeBody::Of(copy);
        body.donutLayer = layer;
        body.InitializeReplace();
        Destroy(*old);
        entry = copy;
    }
    // The loop above contains no wait, which is what keeps the swap within one frame. This
    // co_await also makes the function a coroutine.
    co_await NextFrame();
}

void SnakeController::ReplaceObject(int index, int shapeIndex) {
    if (index < 0) return; // a piece still joining the chain keeps its shape
    GameObject& old = *At(BodyParts, index, "chain piece");
    // Values up to 5 all mean the player's stored shape, 6 applies only to pieces whose name
    // contains the dough fragment, and 7 and above pick that template directly. So 3 becomes
    // Keys::Shape.Get(), while 6 on a piece that is not dough returns before anything has been
    // destroyed.
    if (shapeIndex <= 5)
        shapeIndex = Keys::Shape.Get();
    else if (shapeIndex == 6 && !Name::Contains(old.Name(), Name::Dough))
        return;

    // The state that must survive the swap is taken from the old body here and handed to the new
    // one below. The old piece's name, position and juice materials are read even later, so they
    // rely on destruction being deferred.
    SnakeBody& oldBody = SnakeBody::Of(old);
    const bool baked = oldBody.is_baked;
    const DonutLayerRef layer = oldBody.donutLayer;
    Destroy(old); // still readable until the end of the frame

    GameObject& replacement = Instantiate(*At(shapeTemplates, shapeIndex, "shape template"));
    if (MeshRenderer* renderer = BodyRenderer(replacement))
        renderer->SetMaterial(At(donutMaterial, baked ? 1 : 0, "donut material"));
    // Writing into the same slot keeps the chain's length and order, so the indices of the other
    // pieces stay valid.
    BodyParts[static_cast<std::size_t>(index)] = replacement;
    replacement.transform().SetParent(&m_BodyParts->transform(), true);
    replacement.transform().SetPosition(old.transform().Position());

    SnakeBody& body = SnakeBody::Of(replacement);
    body.donutLayer = layer; // the same record: decorations follow the piece
    body.is_attached = true;
    body.once_gate = true;
    if (baked) body.is_baked = true;
    // The name test also protects JuiceRenderer, which reaches into child 3 unchecked. Both juice
    // layers are copied one by one, and a layer is skipped when either side has no renderer.
    if (Name::Contains(old.Name(), Name::Dounut) && !Name::Contains(old.Name(), Name::Dough))
        for (int juice = 0; juice < 2; ++juice)
            if (MeshRenderer* from = JuiceRenderer(old, juice))
                if (MeshRenderer* to = JuiceRenderer(replacement, juice)) to->SetMaterial(from->GetMaterial());
    Tween::PunchScale(replacement.transform(), {0.6f, 0.6f, 0.6f}, 0.4f);
    body.InitializeReplace();
}

void SnakeController::ChangePlayerHand() {
    StartSequence("ReplaceHand", ReplaceHand(Keys::Hand.Get()));
}

Sequence SnakeController::ReplaceHand(int index) {
    // One index selects from three parallel lists, for hand, cap and trail, so a new skin needs an
    // entry at the same position in each. Hands, caps and trails that are absent are passed over.
    const MaterialRef& skin = At(handMaterial, index, "hand material");
    for (MeshRenderer* hand : {handObjLeft.Get(), handObjRight.Get()})
        if (hand) hand->SetMaterial(skin);
    for (GameObject* back : {handBackLeft.Get(), handBackRight.Get()}) {
        if (!back) continue;
        if (auto* cap = back->GetComponent<MeshRenderer>())
            cap->SetMaterial(At(handCapMaterial, index, "hand cap material"));
        if (auto* trail = back->GetComponent<TrailRenderer>())
            trail->SetMaterial(At(handTrailMaterial, index, "hand trail material"));
    }
    co_await EndOfFrame();
}

// The shape gate that would give the player's own shape is hidden.
void SnakeController::RemoveSameGate(int index) {
    // The gate is chosen by a fragment of the template's name, with the first match winning. A
    // shape that matches none of the three returns early and no gate is hidden.
    const std::string& name = At(shapeTemplates, index, "shape template")->Name();
    std::string_view tag;
    if (Name::Contains(name, Name::Octa))
        tag = Tag::GateStarry;
    else if (Name::Contains(name, Name::Heart))
        tag = Tag::GateHeart;
    else if (Name::Contains(name, Name::Star))
        tag = Tag::GateStar;
    else
        return;
    if (GameObject* gate = GameObject::FindWithTag(tag)) gate->SetActive(false);
}

void SnakeController::FryDonut(int index) {
    if (index < 0) return; // a piece still joining the chain keeps its dough
    GameObject& piece = *At(BodyParts, index, "chain piece");
    // Only the material of child 0 changes here. ReplaceObject decides whether a piece stays fried
    // from the body's is_baked flag, which this method does not set.
    if (auto* renderer = piece.transform().GetChild(0).gameObject().GetComponent<MeshRenderer>())
        renderer->SetMaterial(At(donutMaterial, 1, "donut material"));
}
