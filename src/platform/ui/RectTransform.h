#pragma once
// The rectangle of a UI element, laid out in its parent's rectangle: anchors (fractions of the parent's
// rectangle, a point when min equals max, a stretch otherwise), a pivot (a fraction of its own rectangle), the
// anchored position (the pivot relative to the anchor point) and the size delta (the size, or what is added to
// the stretched span).
//
// The element's transform carries the result: its local x and y are the pivot in the parent's space, so world
// positions, tweens and the renderer all read the transform. Layout runs every frame after the tweens and
// whenever a rectangle is asked for. Moving the transform directly moves the anchored position along with it; a
// value written to `anchoredPosition` wins over a transform move made since the last layout. Under a screen
// canvas a world unit is a screen pixel, origin at the bottom left.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/Rect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Canvas;
class Transform;

class RectTransform : public Component {
public:
    // A new UI element: an object with a rectangle, under `parent` (usually another element).
    static RectTransform& Create(std::string name, Transform* parent, const Vec2& size = {100.0f, 100.0f});

    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};

    void SetAnchors(const Vec2& min, const Vec2& max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Brings `anchoredPosition` up to date with any move made through the transform, and returns it.
    Vec2 AnchoredPosition();

    // The size after anchors: the parent's stretched span plus the size delta.
    Vec2 Size() const;
    // The rectangle in the element's own space, the pivot at the origin.
    Rect LocalRect() const;
    // World corners after layout: bottom left, top left, top right, bottom right.
    std::array<Vec3, 4> WorldCorners();
    // The rectangle of the parent object, if it has one; without one this element is a root rectangle whose
    // anchor point is its parent's origin and whose size is its size delta.
    RectTransform* ParentRect() const;

    // Lays out this element and its ancestors, parents first.
    void Refresh();

    // A screen canvas drives the size of its own rectangle; nullopt gives it back.
    void DriveSize(std::optional<Vec2> size) { drivenSize_ = size; }

    // The active elements below an object in the order they are laid out, parents first, found once and kept while
    // the scene's structure stays as it was, so a frame's layout need not search children and components again.
    struct PlannedStep {
        RectTransform* rect;
        Canvas* canvas;      // a canvas on the same object, driven first
        std::int32_t parent; // the step of the parent's rectangle; kTop for the plan's top, kNone for none
    };
    static constexpr std::int32_t kTop = -1, kNone = -2;
    // Appends the plan below `top`; `rectsOnly` leaves out its children without a rectangle and all below them.
    static void PlanBelow(const Transform& top, bool rectsOnly, std::vector<PlannedStep>& steps);
    // Lays out a plan under `top` (null for none) of the given size; `sizes` is scratch space.
    static void LayOutPlan(const std::vector<PlannedStep>& steps, const RectTransform* top, const Vec2& topSize,
                           std::vector<Vec2>& sizes);
    // Lays out this element's ancestors, then it and the planned elements below it; its canvas
    // (GetComponent<Canvas>(), a root canvas: the plan's own) and parent rectangle (ParentRect()) given.
    void RefreshPlannedTree(Canvas* canvas, RectTransform* parent, const std::vector<PlannedStep>& steps,
                            std::vector<Vec2>& sizes);

private:
    // Refresh, giving this element's size: each size up the tree is worked out once, on the way back down, not
    // again from the top for every element below it.
    Vec2 RefreshForSize();
    // Lays out this element once the canvas on this object (if any) was driven; the parent's rectangle (null for
    // none) and its size given.
    void LayOutSelf(const RectTransform* parent, const Vec2& parentSize);
    static void PlanChildren(const Transform& at, std::int32_t atStep, std::vector<PlannedStep>& steps);
    Vec2 SizeWithin(const RectTransform* parent, const Vec2& parentSize) const;
    Vec2 AnchorPoint(const RectTransform* parent, const Vec2& parentSize) const; // in the parent's space

    std::optional<Vec2> drivenSize_;
    // What the last layout saw, to tell a transform move from a new anchored position.
    std::optional<Vec2> writtenLocal_;
    Vec2 laidOutAnchored_{0.0f};
};

} // namespace platform
