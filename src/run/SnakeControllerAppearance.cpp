// SnakeController: the chain's shape and the hand's skin.

#include "platform/Checked.h"
#include "platform/graphics/MeshRenderer.h"
#include "run/SnakeController.h"

using namespace platform;

// The loose donuts take the selected shape when the shape gates are built; until then only the chain and the
// cash are reset here.
void SnakeController::ChangeShape() {
    BodyParts.clear();
    m_cash = 1;
    UpdateScore(m_cash);
}

// The hand skins are applied with the shape gates and decorations.
void SnakeController::ChangePlayerHand() {}
void SnakeController::RemoveSameGate(int /*index*/) {}

void SnakeController::FryDonut(int index) {
    GameObject& piece = *At(BodyParts, index, "chain piece");
    if (auto* renderer = piece.transform().GetChild(0).gameObject().GetComponent<MeshRenderer>())
        renderer->SetMaterial(At(donutMaterial, 1, "donut material"));
}
