#include "content/BoxStack.h"

#include "camera/CameraShake.h"
#include "platform/GameObject.h"
#include "platform/tween/Tween.h"

#include <algorithm>

using namespace platform;

namespace {
constexpr float kCalmPop = 0.4f; // the share of the pop left with reduced motion
}

Vec3 BoxStack::Place(int box) const {
    const int column = box / perColumn;
    const int row = box % perColumn;
    const float side = column % 2 == 0 ? 1.0f : -1.0f;
    const float out = firstColumn + columnSpacing * static_cast<float>(column / 2);
    return {side * out, rise * (static_cast<float>(row) + 0.5f), 0.0f};
}

void BoxStack::Update() {
    Transform& stack = transform();
    const int boxes = stack.ChildCount() - firstBox;
    // A level set up again empties the stack.
    if (boxes < laidOut_) laidOut_ = 0;
    for (int box = laidOut_; box < boxes; ++box) {
        Transform& placed = stack.GetChild(firstBox + box);
        placed.SetLocalPosition(Place(box));
        const float punch = CameraShake::reducedMotion ? pop * kCalmPop : pop;
        Tween::PunchScale(placed, placed.LocalScale() * punch, 0.35f, 6);
    }
    laidOut_ = std::max(laidOut_, boxes);
}

void StackedBox::OnEnable() {
    const Transform* parent = transform().Parent();
    if (const BoxStack* stack = parent ? parent->gameObject().GetComponent<BoxStack>() : nullptr)
        transform().SetLocalPosition(stack->Place(transform().SiblingIndex() - stack->firstBox));
}
