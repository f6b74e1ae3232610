/*
 * Works from the canvases that were registered, held as handles and resolved anew at each use, so
 * one that no longer resolves is skipped. Layout runs in AdvanceTweens from a plan per canvas,
 * which is rebuilt only when the current world or the stamp of the canvas's tree changes. A click
 * gathers the elements under a point, sorts them front to back and walks down until a button takes
 * it or an image stops it. ReadInput remembers the button of a press and clicks it on release only
 * if the pointer still reaches that same button.
 */
#include "platform/ui/UiSystem.h"

#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform {

UiSystem* UiSystem::Find() {
    return Runtime::Exists() ? Runtime::Current().FindSystem<UiSystem>() : nullptr;
}

UiSystem& UiSystem::Get() {
    UiSystem* ui = Find();
    if (!ui) throw std::logic_error("the running Runtime has no UI system");
    return *ui;
}

std::optional<Rect> UiSystem::ScreenRect(RectTransform& element) const {
    const Canvas* root = Canvas::RootOf(element.gameObject());
    if (!root) return std::nullopt;
    const bool onScreen = root->mode == CanvasMode::Screen;
    if (!onScreen && !worldToScreen_) return std::nullopt;
    // The bounds start inverted, so the first corner sets both. They enclose all four corners,
    // which matters for a turned element: the result is its bounding box, not its outline.
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (const Vec3& corner : element.WorldCorners()) {
        std::optional<Vec2> point = onScreen ? std::optional<Vec2>(Vec2(corner)) : worldToScreen_(corner);
        // One corner without a screen position voids the whole rectangle, as bounds from the
        // remaining corners would be wrong.
        if (!point) return std::nullopt;
        low = glm::min(low, *point);
        high = glm::max(high, *point);
    }
    return Rect{low, high - low};
}

// The component tests come first because ScreenRect has to lay the element out. A disabled button
// or image is no target, but an enabled image beside a disabled button still is.
bool UiSystem::CollectHit(GameObject& object, const Vec2& point, int sceneOrder) {
    const Button* button = object.GetComponent<Button>();
    const Image* image = object.GetComponent<Image>();
    const bool target = (button && button->Enabled()) || (image && image->Enabled() && image->raycastTarget);
    if (!target) return false;
    RectTransform* rect = object.GetComponent<RectTransform>();
    const Canvas* canvas = Canvas::Of(object);
    if (!rect || !canvas || !canvas->Enabled()) return false;
    const std::optional<Rect> area = ScreenRect(*rect);
    if (!area || !area->Contains(point)) return false;
    hits_.push_back({canvas->sortOrder, sceneOrder, &object});
    return true;
}

Button* UiSystem::ButtonAt(const Vec2& point) {
    hits_.clear();
    int sceneOrder = 0;
    World::current->VisitActive([&](GameObject& object) {
        // The counter rises for each visited object, hit or not, so a later object in the visit
        // gets the higher number and wins a tie in sort order.
        CollectHit(object, point, sceneOrder++);
        return true;
    });
    std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder > b.sortOrder : a.sceneOrder > b.sceneOrder;
    });
    for (const Hit& hit : hits_) {
        // The search goes up through the parents, so a click on a label image inside a button
        // reaches that button.
        Button* owner = hit.object->GetComponentInParent<Button>();
        if (!owner) return nullptr; // a plain raycast image covers what lies below
        if (owner->CanClick()) return owner;
    }
    return nullptr;
}

bool UiSystem::ClickAt(const Vec2& point) {
    Button* button = ButtonAt(point);
    return button && button->Click();
}

bool UiSystem::Click(Button& button) {
    return button.Click();
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> found;
    for (const Handle& handle : canvases_) {
        auto* canvas = static_cast<Canvas*>(World::current->ResolveComponent(handle));
        if (canvas && canvas->IsActiveAndEnabled() && canvas->IsRoot()) found.push_back(canvas);
    }
    // The sort must be stable: canvases of equal sort order keep their order in canvases_.
    std::stable_sort(found.begin(), found.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return found;
}

// A canvas's plan is kept until the structure of the tree it is in changes: nothing else decides which elements
// are laid out, and under which rectangle.
const UiSystem::CanvasPlan& UiSystem::PlanOf(Canvas& canvas) {
    const World& world = *World::current;
    // The plans hold raw pointers to components of the world they were made in, so a change of
    // world drops them all.
    if (&world != planWorld_) {
        plans_.clear();
        planWorld_ = &world;
    }
    const std::uint64_t stamp = world.TreeStamp(canvas.gameObject());
    auto plan =
        std::find_if(plans_.begin(), plans_.end(), [&](const CanvasPlan& p) { return p.canvas == canvas.GetHandle(); });
    if (plan == plans_.end()) {
        plan = plans_.insert(plans_.end(), CanvasPlan{});
        plan->canvas = canvas.GetHandle();
    } else if (plan->treeStamp == stamp) {
        return *plan;
    }
    plan->treeStamp = stamp;
    plan->root = canvas.IsRoot();
    plan->rect = canvas.GetComponent<RectTransform>();
    plan->rectCanvas = plan->rect ? plan->rect->GetComponent<Canvas>() : nullptr;
    plan->rectParent = plan->rect ? plan->rect->ParentRect() : nullptr;
    plan->steps.clear();
    // A canvas that is not a root keeps an empty plan, which LayOut skips. Without a rectangle on
    // the canvas, children that have none are left out with all below them.
    if (plan->root) RectTransform::PlanBelow(canvas.transform(), plan->rect == nullptr, plan->steps);
    // The reference points into plans_, so it holds only until a plan is next added or erased.
    return *plan;
}

void UiSystem::LayOut() {
    for (const Handle& handle : canvases_) {
        auto* canvas = static_cast<Canvas*>(World::current->ResolveComponent(handle));
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        const CanvasPlan& plan = PlanOf(*canvas);
        if (!plan.root) continue;
        if (RectTransform* rect = plan.rect) {
            rect->RefreshPlannedTree(plan.rectCanvas, plan.rectParent, plan.steps, sizes_);
            continue;
        }
        // With no rectangle of its own the canvas is driven alone, and its elements are laid out
        // under a top of size zero.
        canvas->Drive(nullptr, true);
        RectTransform::LayOutPlan(plan.steps, nullptr, Vec2(0.0f), sizes_);
    }
}

void UiSystem::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas.GetHandle()) == canvases_.end())
        canvases_.push_back(canvas.GetHandle());
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase(canvases_, canvas.GetHandle());
    std::erase_if(plans_, [&](const CanvasPlan& plan) { return plan.canvas == canvas.GetHandle(); });
}

void UiSystem::ReadInput() {
    const Input* input = Runtime::Current().FindSystem<Input>();
    if (!input) return;
    // The press is read before the release, so both arriving in one frame still make a click.
    if (input->PointerDown()) pressed_ = ButtonAt(input->PointerPosition());
    if (!input->PointerUp()) return;
    Button* pressed = pressed_.Get();
    // Forgotten before the click runs, so each press gives at most one click, whatever the
    // button's action does.
    pressed_.Reset();
    if (pressed && ButtonAt(input->PointerPosition()) == pressed) pressed->Click();
}

void UiSystem::AdvanceTweens() {
    LayOut();
}

} // namespace platform
