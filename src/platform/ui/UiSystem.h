#pragma once
// The UI of the running game: lays out every canvas once a frame after the tweens, answers where an element
// is on the screen, and delivers clicks. A click at a point goes to the topmost active, enabled, interactable
// button under it (topmost: drawn last, so the higher canvas sort order, then the later in scene order);
// buttons that cannot take it are passed over, and a raycast image that belongs to no button stops it. A
// pointer press and release over the same button, fed through Input, is such a click.

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/RuntimeSystem.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

class Button;
class Canvas;
class World;

class UiSystem : public RuntimeSystem {
public:
    // Screen texts are drawn this much larger (still shrinking to fit their boxes): the larger-text option.
    float textScale = 1.0f;
    using WorldToScreen = std::function<std::optional<Vec2>(const Vec3&)>;

    // The running Runtime's UI, or null.
    static UiSystem* Find();
    // Throws std::logic_error when the running Runtime has none.
    static UiSystem& Get();

    // The element's bounding rectangle in screen pixels (origin bottom left); nullopt when it is under no
    // canvas, or under a world canvas with no projection set.
    std::optional<Rect> ScreenRect(RectTransform& element) const;
    // How world canvases reach the screen: set by whoever owns the camera.
    void SetWorldToScreen(WorldToScreen project) { worldToScreen_ = std::move(project); }

    // The button a click at `point` would reach, or null.
    Button* ButtonAt(const Vec2& point);
    bool ClickAt(const Vec2& point);
    // A direct click, as a scripted player would make: only an active, enabled, interactable button takes it.
    static bool Click(Button& button);

    // Root canvases that are active and enabled, in drawing order (sort order, then the order they came in).
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    void LayOut();

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    void ReadInput() override;
    void AdvanceTweens() override;

private:
    struct Hit {
        int sortOrder;
        int sceneOrder;
        GameObject* object;
    };
    bool CollectHit(GameObject& object, const Vec2& point, int sceneOrder);

    struct CanvasPlan {
        Handle canvas;
        std::uint64_t treeStamp = 0; // of the tree when the plan was made
        bool root = false;
        RectTransform* rect = nullptr; // the canvas's own rectangle, with the canvas it drives and its parent's
        Canvas* rectCanvas = nullptr;
        RectTransform* rectParent = nullptr;
        std::vector<RectTransform::PlannedStep> steps;
    };
    const CanvasPlan& PlanOf(Canvas& canvas);

    std::vector<Handle> canvases_;
    std::vector<Hit> hits_; // scratch list of a click
    WorldToScreen worldToScreen_;
    Ref<Button> pressed_;
    std::vector<CanvasPlan> plans_; // of registered canvases
    const World* planWorld_ = nullptr;
    std::vector<Vec2> sizes_; // scratch space of a layout
};

} // namespace platform
