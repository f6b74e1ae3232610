#include "content/BoxStack.h"

#include "camera/CameraShake.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {
constexpr float kCalmPop = 0.4f; // the share of the pop left with reduced motion
}

Vec3 BoxStack::Place(int box) const {
    const int block = box / perColumn;
    const float side = block % 2 == 0 ? 1.0f : -1.0f;
    const int row = (block / 2) * perColumn + box % perColumn;
    return {side * firstColumn, rise * (static_cast<float>(row) + 0.5f), 0.0f};
}

float BoxStack::SinkFor(int boxes) const {
    return boxes <= 0 ? 0.0f : std::max(0.0f, Place(boxes - 1).y - ceiling);
}

void BoxStack::Update() {
    Transform& stack = transform();
    const int boxes = stack.ChildCount() - firstBox;
    // A level set up again empties the stack.
    if (boxes < laidOut_) laidOut_ = sunkBefore_ = 0;
    const float wanted = SinkFor(boxes);
    const bool sinking = sunk_ != wanted;
    if (sinking)
        sunk_ = std::abs(wanted - sunk_) < 1e-3f
                    ? wanted
                    : sunk_ + (wanted - sunk_) * std::min(1.0f, Time::DeltaTime() * sinkRate);
    for (int box = sinking ? sunkBefore_ : laidOut_; box < boxes; ++box) {
        GameObject& placed = stack.GetChild(firstBox + box).gameObject();
        // A box switched off stays where it was: StackedBox puts it in its spot again should it come back on.
        if (placed.ActiveSelf()) {
            placed.transform().SetLocalPosition(Spot(box));
            // Sunk under the floor, a box would still show its label through it.
            if (Spot(box).y + rise * 0.5f < 0.0f) placed.SetActive(false);
        }
        if (box == sunkBefore_ && !placed.ActiveSelf()) ++sunkBefore_;
    }
    for (int box = laidOut_; box < boxes; ++box) {
        Transform& placed = stack.GetChild(firstBox + box);
        const float punch = CameraShake::reducedMotion ? pop * kCalmPop : pop;
        Tween::PunchScale(placed, placed.LocalScale() * punch, 0.35f, 6);
    }
    laidOut_ = std::max(laidOut_, boxes);
}

void StackedBox::OnEnable() {
    const Transform* parent = transform().Parent();
    if (const BoxStack* stack = parent ? parent->gameObject().GetComponent<BoxStack>() : nullptr)
        transform().SetLocalPosition(stack->Spot(transform().SiblingIndex() - stack->firstBox));
}
