/*
 * Lays out UI rectangles from their anchors, pivot and parent size, and keeps anchoredPosition and
 * the transform's local position in step. A single query goes through Refresh, which climbs to the
 * ancestors and lays them out first. A whole tree goes through a flat plan instead: PlanBelow
 * lists the active elements, parents before children, and RefreshPlannedTree lays out the top and
 * then walks the list. Both ways end in LayOutSelf and SizeWithin, so they agree on the result.
 */
#include "platform/ui/RectTransform.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

RectTransform& RectTransform::Create(std::string name, Transform* parent, const Vec2& size) {
    RectTransform& rect = GameObject::Create(std::move(name), parent).AddComponent<RectTransform>();
    rect.sizeDelta = size;
    return rect;
}

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = transform().Parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::Size() const {
    const RectTransform* parent = ParentRect();
    // A driven size does not depend on the parent, so the climb is skipped.
    return SizeWithin(parent, parent && !drivenSize_ ? parent->Size() : Vec2(0.0f));
}

inline Vec2 RectTransform::SizeWithin(const RectTransform* parent, const Vec2& parentSize) const {
    if (drivenSize_) return *drivenSize_;
    if (!parent) return sizeDelta;
    // In a 200 by 100 parent, anchors from (0, 0) to (1, 1) and a sizeDelta of (-20, -10) give 180
    // by 90. With both anchors equal, sizeDelta is the size itself.
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::LocalRect() const {
    const Vec2 size = Size();
    // The pivot is the local origin: a size of 100 by 40 with a centred pivot starts at (-50,
    // -20).
    return {-pivot * size, size};
}

inline Vec2 RectTransform::AnchorPoint(const RectTransform* parent, const Vec2& parentSize) const {
    if (!parent) return Vec2(0.0f);
    const Rect area{-parent->pivot * parentSize, parentSize};
    // For a parent 200 wide with a centred pivot, anchors 0 to 1 and an own pivot of 0.25 give x =
    // -100 + 200 * 0.25 = -50.
    return area.min + area.size * (anchorMin + (anchorMax - anchorMin) * pivot);
}

// Forced inline into the frame's walk over a plan: the call alone cost about a tenth of laying an element out.
[[gnu::always_inline]] inline void RectTransform::LayOutSelf(const RectTransform* parent, const Vec2& parentSize) {
    Transform& own = transform();
    const Vec3 local = own.LocalPosition();
    if (drivenSize_) { // placed by its screen canvas
        // Records the placement as already laid out, so that it is not taken for an outside move
        // once the size is no longer driven.
        anchoredPosition = laidOutAnchored_ = Vec2(local);
        writtenLocal_ = Vec2(local);
        return;
    }
    const Vec2 anchor = AnchorPoint(parent, parentSize);
    const bool movedThroughTransform = writtenLocal_ && Vec2(local) != *writtenLocal_;
    // A transform moved since the last layout is turned back into an anchored position: with the
    // anchor at 50 and 60 written, a move to 80 makes it 30. If anchoredPosition was changed too,
    // it wins; on the first layout nothing has been written yet, so it also wins.
    if (movedThroughTransform && anchoredPosition == laidOutAnchored_) anchoredPosition = Vec2(local) - anchor;
    const Vec2 wanted = anchor + anchoredPosition;
    // Layout owns x and y only; z stays as it was set.
    if (Vec2(local) != wanted) own.SetLocalPosition(Vec3(wanted, local.z));
    writtenLocal_ = wanted;
    laidOutAnchored_ = anchoredPosition;
}

void RectTransform::Refresh() {
    RefreshForSize();
}

Vec2 RectTransform::RefreshForSize() {
    RectTransform* parent = ParentRect();
    // Ancestors go first, because this element's place and size both depend on the parent's size.
    const Vec2 parentSize = parent ? parent->RefreshForSize() : Vec2(0.0f);
    // Must come before the layout, which reads the driven size that this sets or clears.
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->Drive();
    LayOutSelf(parent, parentSize);
    return SizeWithin(parent, parentSize);
}

void RectTransform::PlanBelow(const Transform& top, bool rectsOnly, std::vector<PlannedStep>& steps) {
    if (!rectsOnly) {
        PlanChildren(top, kTop, steps);
        return;
    }
    for (int i = 0; i < top.ChildCount(); ++i) {
        const Transform& child = top.GetChild(i);
        RectTransform* rect = child.gameObject().GetComponent<RectTransform>();
        // In this mode a direct child without a rectangle is left out together with everything
        // below it.
        if (!rect || !child.gameObject().ActiveInHierarchy()) continue;
        const auto step = static_cast<std::int32_t>(steps.size());
        steps.push_back({rect, child.gameObject().GetComponent<Canvas>(), kNone});
        PlanChildren(child, step, steps);
    }
}

// Top down in scene order, so each element's size is worked out once for its children instead of again up the tree
// for every one; an object without a rectangle passes none on to its children.
void RectTransform::PlanChildren(const Transform& at, std::int32_t atStep, std::vector<PlannedStep>& steps) {
    for (int i = 0; i < at.ChildCount(); ++i) {
        const Transform& child = at.GetChild(i);
        if (!child.gameObject().ActiveInHierarchy()) continue;
        RectTransform* rect = child.gameObject().GetComponent<RectTransform>();
        if (!rect) {
            // Matches ParentRect, which looks no further than the direct parent: rectangles below
            // a plain object are laid out as if they had no parent.
            PlanChildren(child, kNone, steps);
            continue;
        }
        // The index is taken before going deeper, so a parent's step always comes before its
        // children's, which LayOutPlan relies on.
        const auto step = static_cast<std::int32_t>(steps.size());
        steps.push_back({rect, child.gameObject().GetComponent<Canvas>(), atStep});
        PlanChildren(child, step, steps);
    }
}

// Every planned element is laid out every frame: telling whether anything it reads changed (its fields, its
// transform, its parent's size and pivot) reads as much as laying it out, and was measured to cost more.
void RectTransform::LayOutPlan(const std::vector<PlannedStep>& steps, const RectTransform* top, const Vec2& topSize,
                               std::vector<Vec2>& sizes) {
    // Only grows, so a buffer kept between calls is not allocated again; entries past the plan's
    // length are stale.
    if (sizes.size() < steps.size()) sizes.resize(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PlannedStep& step = steps[i];
        const bool under = step.parent >= 0;
        const RectTransform* parent = under                 ? steps[static_cast<std::size_t>(step.parent)].rect
                                      : step.parent == kTop ? top
                                                            : nullptr;
        const Vec2 parentSize = under                 ? sizes[static_cast<std::size_t>(step.parent)]
                                : step.parent == kTop ? topSize
                                                      : Vec2(0.0f);
        if (step.canvas) step.canvas->Drive(step.rect, false); // a canvas below the plan's top is never a root
        step.rect->LayOutSelf(parent, parentSize);
        sizes[i] = step.rect->SizeWithin(parent, parentSize);
    }
}

// The plan holds plain pointers, so it must be built again before use once a planned element is
// destroyed, and also when the tree or its active state changes.
void RectTransform::RefreshPlannedTree(Canvas* canvas, RectTransform* parent, const std::vector<PlannedStep>& steps,
                                       std::vector<Vec2>& sizes) {
    const Vec2 parentSize = parent ? parent->RefreshForSize() : Vec2(0.0f);
    if (canvas) canvas->Drive(this, true);
    LayOutSelf(parent, parentSize);
    LayOutPlan(steps, this, SizeWithin(parent, parentSize), sizes);
}

Vec2 RectTransform::AnchoredPosition() {
    // Brings in any move made through the transform since the last layout.
    Refresh();
    return anchoredPosition;
}

std::array<Vec3, 4> RectTransform::WorldCorners() {
    // Needed first, as the matrix below includes the positions that layout writes to this element
    // and its ancestors.
    Refresh();
    const Rect area = LocalRect();
    const Vec2 max = area.Max();
    const glm::mat4 toWorld = transform().LocalToWorld();
    const auto at = [&](float x, float y) { return Vec3(toWorld * Vec4(x, y, 0.0f, 1.0f)); };
    // Runs from the lower left by way of the upper left and upper right to the lower right, in the
    // rectangle's own axes.
    return {at(area.min.x, area.min.y), at(area.min.x, max.y), at(max.x, max.y), at(max.x, area.min.y)};
}

} // namespace platform
