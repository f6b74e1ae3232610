/*
 * Finds the canvases above an object and fits a root screen canvas to the screen. Drive centres
 * the canvas's transform on the screen, scales it by ScreenScale and hands its rectangle the
 * screen size in canvas units. Other canvases have their driven size released and are laid out
 * like ordinary rectangles. Enabling and disabling keep the UI system's register up to date.
 */
#include "platform/ui/Canvas.h"

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace platform {

Canvas* Canvas::Of(const GameObject& object) {
    return object.GetComponentInParent<Canvas>();
}

Canvas* Canvas::RootOf(const GameObject& object) {
    Canvas* root = nullptr;
    // Climbs to the very top instead of stopping at the first canvas, so the last one found is the
    // outermost.
    for (const Transform* at = &object.transform(); at; at = at->Parent())
        if (Canvas* canvas = at->gameObject().GetComponent<Canvas>()) root = canvas;
    return root;
}

bool Canvas::IsRoot() const {
    return RootOf(gameObject()) == this;
}

float Canvas::ScreenScale() const {
    if (!scaleWithScreenSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    if (width <= 0.0f || height <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float byWidth = std::log2(width / referenceResolution.x);
    const float byHeight = std::log2(height / referenceResolution.y);
    if (expand) return std::exp2(std::min(byWidth, byHeight));
    const float match = Clamp01(matchWidthOrHeight);
    // Blending logarithms treats doubling and halving evenly: twice the reference width at the
    // reference height gives 1 and 0, and a match of 0.5 yields a scale of about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

void Canvas::Drive() {
    Drive(GetComponent<RectTransform>(), IsRoot());
}

void Canvas::Drive(RectTransform* rect, bool root) {
    if (mode != CanvasMode::Screen || !root) {
        if (rect) rect->DriveSize(std::nullopt);
        return;
    }
    const float scale = ScreenScale();
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    Transform& own = transform();
    const Vec3 centre(screen * 0.5f, 0.0f);
    if (own.Position() != centre) own.SetPosition(centre);
    if (own.Rotation() != QuatIdentity()) own.SetRotation(QuatIdentity());
    if (own.LocalScale() != Vec3(scale)) own.SetLocalScale(Vec3(scale));
    if (rect) {
        rect->pivot = Vec2(0.5f);
        // Dividing by the scale cancels the transform's own: 1080 pixels at a scale of 0.5 are
        // 2160 units.
        rect->DriveSize(screen / scale);
    }
}

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Find()) ui->Register(*this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Find()) ui->Unregister(*this);
}

} // namespace platform
