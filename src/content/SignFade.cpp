/*
 * Each frame, Update turns the height of its object's projected position on the screen into an
 * opacity and writes it to the Text on the same object.
 */
#include "content/SignFade.h"

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Text.h"

#include <algorithm>

using namespace platform;

float SignFade::AlphaAt(float fromTop, float hiddenAbove, float shownBelow) {
    // The floor on the divisor keeps equal bounds from dividing by zero. With the defaults, a sign
    // at 0.195 gives t = 0.5 and an alpha of 0.5.
    const float t = std::clamp((fromTop - hiddenAbove) / std::max(shownBelow - hiddenAbove, 1e-4f), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void SignFade::Update() {
    auto* text = GetComponent<Text>();
    const Camera* camera = Camera::Main();
    if (!text || !camera || Screen::Height() <= 0) return;
    // Later frames scale these stored values, not the already faded ones, so the fade doesn't
    // compound.
    if (ownAlpha_.x < 0.0f) ownAlpha_ = {text->color.w, text->outline.w};
    const Vec3 onScreen = camera->WorldToScreenPoint(transform().Position());
    const float fromTop = 1.0f - onScreen.y / static_cast<float>(Screen::Height());
    const float alpha = onScreen.z > 0.0f ? AlphaAt(fromTop, hiddenAbove, shownBelow) : 0.0f;
    text->color.w = ownAlpha_.x * alpha;
    text->outline.w = ownAlpha_.y * alpha;
    if (text->Enabled() != (alpha > 0.0f)) text->SetEnabled(alpha > 0.0f);
}
