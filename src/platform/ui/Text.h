#pragma once
// A text label on a UI element, on a screen or a world canvas.

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace platform {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Component {
public:
    std::string text;
    Vec4 color{0.196f, 0.196f, 0.196f, 1.0f};
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // A rim around the glyphs so the text reads over any background (alpha 0: none).
    Vec4 outline{0.0f, 0.0f, 0.0f, 0.0f};
    // The text shrinks until it fits its box; it never spills out of it.
    bool fitToBox = true;
};

} // namespace platform
