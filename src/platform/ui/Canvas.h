#pragma once
// The root of a tree of UI elements. A screen canvas covers the screen: it places its own rectangle over it
// and scales with the screen size against a reference resolution, matching the width, the height or a blend
// (0 width, 1 height, on a logarithmic scale). A world canvas is a rectangle in the 3D world at its object's
// transform. Canvases with a higher sort order draw later, over lower ones.

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class RectTransform;

enum class CanvasMode { Screen, World };

class Canvas : public Component {
public:
    CanvasMode mode = CanvasMode::Screen;
    int sortOrder = 0;
    // Screen canvases: with scaleWithScreenSize off, one canvas unit is one pixel times `scaleFactor`.
    bool scaleWithScreenSize = true;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    // Scales by whichever of the width and the height keeps the whole reference area on the screen, so a
    // layout made for 9:16 still fits on 3:4 and on 9:19.5 (ignores the match).
    bool expand = false;
    float scaleFactor = 1.0f;

    // The nearest canvas at or above the object, and the outermost one.
    static Canvas* Of(const GameObject& object);
    static Canvas* RootOf(const GameObject& object);
    bool IsRoot() const;

    // Pixels per canvas unit for the current screen size.
    float ScreenScale() const;
    // A root screen canvas places its transform and sizes its rectangle over the screen.
    void Drive();
    // The same for a caller that knows the canvas's rectangle (GetComponent<RectTransform>()) and whether it is
    // the root, as a kept layout plan does: no search of components and ancestors every frame.
    void Drive(RectTransform* rect, bool root);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
