#pragma once
// A picture on a UI element: a colour, a sprite by name, and a fill for progress bars and countdowns. With
// `raycastTarget` set it takes pointer clicks: it passes them to the button it belongs to, or blocks them.

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>

namespace platform {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Component {
public:
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string sprite; // empty: a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f; // 0..1, for filled images
    bool preserveAspect = false;
    bool raycastTarget = true;

    // `fillAmount` within 0..1 (0 when it is not a number).
    float ClampedFill() const { return fillAmount >= 0.0f ? Clamp01(fillAmount) : 0.0f; }
};

} // namespace platform
