/*
 * Applies each gate's change to the piece handed to AddLayer, working through that piece's
 * SnakeBody. The gate's own fields pick the variant, and the plate, fry and shape gates add an
 * effect when its reference is set.
 */
#include "run/Gates.h"

#include "platform/animation/Animator.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/tween/Tween.h"
#include "run/SnakeBody.h"

using namespace platform;

void TriggerJuice::AddLayer(GameObject& piece) {
    // Any childIndex other than 3 or 5 leaves the piece unchanged.
    if (childIndex == 5) SnakeBody::Of(piece).AddTopJuice(materialIndex);
    if (childIndex == 3) SnakeBody::Of(piece).AddBottomJuice(materialIndex);
}

void TriggerCream::AddLayer(GameObject& piece) {
    SnakeBody::Of(piece).AddCreamPink(creamIndex, materialYellowIndex);
}

void TriggerToppings::AddLayer(GameObject& piece) {
    SnakeBody& body = SnakeBody::Of(piece);
    switch (childIndex) {
    case 1:
        body.AddBunties();
        break;
    case 2:
        body.AddNuts();
        break;
    case 3:
        body.AddStrawberry();
        break;
    case 4:
        body.AddSprinkles();
        break;
    case 5:
        body.AddCherry();
        break;
    case 6:
        body.AddKivi();
        break;
    case 7:
        body.AddPine();
        break;
    // An index outside 1 to 7 adds no topping.
    default:
        break;
    }
}

void TriggerPlate::AddLayer(GameObject& piece) {
    if (Plates) Tween::ShakePosition(Plates->transform(), {0.0f, 0.4f, 0.0f}, 0.2f);
    if (plateAnim) plateAnim->SetTrigger("Plate");
    SnakeBody::Of(piece).AddPlate();
}

void TriggerFry::AddLayer(GameObject& piece) {
    SnakeBody::Of(piece).Fry();
    if (SmokeBurst) SmokeBurst->Play();
}

void TriggerShapeChange::AddLayer(GameObject& piece) {
    // Taken before ChangeShape, so the burst marks where the piece stood on entry, whatever the
    // change does to it.
    const Vec3 at = piece.transform().Position();
    SnakeBody::Of(piece).ChangeShape(shapeIndex);
    if (ParticleEffect* burst = shapeParticle.Get()) {
        // The gate has one burst for all pieces, so it is moved to the current one before playing.
        burst->transform().SetPosition(at);
        burst->Play();
    }
}
