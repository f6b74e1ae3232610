/*
 * Turns horizontal pointer movement into world x. Update applies the frame's delta times
 * WorldUnitsPerPixel; SteerTo does the same sum backwards and feeds the pixels to Input, so the
 * object moves in a later Update. unreadPixels_ remembers what was fed but not yet applied, which
 * lets repeated SteerTo calls aim correctly.
 */
#include "platform/input/DragTranslate.h"

#include "platform/Screen.h"
#include "platform/StaticReset.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

DragTranslate::ScreenScale screenScale;
StaticReset resetScreenScale([] { screenScale = nullptr; });

} // namespace

void DragTranslate::SetScreenScale(ScreenScale scale) {
    screenScale = std::move(scale);
}

float DragTranslate::WorldUnitsPerPixel() const {
    const Vec3 position = transform().Position();
    if (screenScale) return screenScale(position) * sensitivity;
    if (const Camera* camera = Camera::Main()) {
        const Camera::Eye eye = camera->CurrentEye();
        const Vec3 screen = camera->WorldToScreenPoint(position, eye);
        if (screen.z > 0.0f) {
            const Vec3 oneRight = camera->ScreenToWorldPoint(screen + Vec3(1.0f, 0.0f, 0.0f), eye);
            return (oneRight.x - camera->ScreenToWorldPoint(screen, eye).x) * sensitivity;
        }
    }
    // For example, 10 units over a 1000 pixel screen is 0.01 a pixel; the max avoids dividing by
    // zero.
    return fallbackScreenWidthInWorld / static_cast<float>(std::max(Screen::Width(), 1)) * sensitivity;
}

void DragTranslate::OnEnable() {
    unreadPixels_ = 0.0f;
}

void DragTranslate::Update() {
    if (Time::FrameCount() > steerFrame_) unreadPixels_ = 0.0f; // the input step of this frame read them
    const Input& input = Input::Get();
    // The release frame still counts, because Input adds the last stretch of movement when the
    // pointer goes up.
    if (!input.PointerHeld() && !input.PointerUp()) return;
    const float pixels = input.PointerDelta().x;
    if (pixels == 0.0f) return;
    Vec3 position = transform().Position();
    position.x += pixels * WorldUnitsPerPixel();
    transform().SetPosition(position);
}

bool DragTranslate::SteerTo(float x) {
    const float perPixel = WorldUnitsPerPixel();
    if (!IsActiveAndEnabled() || !std::isfinite(perPixel) || perPixel == 0.0f || !std::isfinite(x)) return false;
    // Where x will be once the fed drag is read: at x 1 with 50 unread pixels of 0.01 each it is
    // 1.5, so a target of 2 feeds 50 more.
    const float expectedX = transform().Position().x + unreadPixels_ * perPixel;
    const float pixels = (x - expectedX) / perPixel;
    Input& input = Input::Get();
    if (!input.FedPointerHeld()) {
        input.FeedPointerDown(
            {static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f});
    }
    input.FeedPointerMove(input.FedPointerPosition() + Vec2(pixels, 0.0f));
    unreadPixels_ += pixels;
    steerFrame_ = Time::FrameCount();
    return true;
}

} // namespace platform
