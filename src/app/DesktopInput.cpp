/*
 * Turns SDL mouse, touch and key events into pointer and key input. Positions first go through the
 * window geometry, which must be kept up to date with SetGeometry for them to land correctly. One
 * finger at a time acts as the pointer, remembered from its press to its release, and keys pass
 * through the KeyFeed.
 */
#include "app/DesktopInput.h"

#include <SDL.h>

using namespace platform;

namespace {

// Drawable pixels per window unit: 1080 over 540 gives 2. A window without size gives 1 rather
// than a division by zero.
float Scale(int drawable, int window) {
    return window > 0 ? static_cast<float>(drawable) / static_cast<float>(window) : 1.0f;
}

std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return Key::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    default:
        return std::nullopt;
    }
}

} // namespace

// SDL's y grows downwards and the input's upwards, hence the subtraction. With a 540x960 window
// and a 1080x1920 drawable, (270, 240) becomes (540, 1440).
Vec2 WindowToInput(float x, float y, const WindowGeometry& geometry) {
    const float sx = Scale(geometry.drawableWidth, geometry.windowWidth);
    const float sy = Scale(geometry.drawableHeight, geometry.windowHeight);
    return {x * sx, static_cast<float>(geometry.drawableHeight) - y * sy};
}

// Touches come as fractions, so the window's size plays no part: y 0.25 on a drawable 1920 high
// becomes 1440.
Vec2 TouchToInput(float x, float y, const WindowGeometry& geometry) {
    return {x * static_cast<float>(geometry.drawableWidth), (1.0f - y) * static_cast<float>(geometry.drawableHeight)};
}

bool DesktopInput::Feed(const SDL_Event& event, Input& input) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events too; their mouse copies would press twice.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            input.FeedPointerDown(
                WindowToInput(static_cast<float>(event.button.x), static_cast<float>(event.button.y), geometry_));
        else
            input.FeedPointerUp(
                WindowToInput(static_cast<float>(event.button.x), static_cast<float>(event.button.y), geometry_));
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
        input.FeedPointerMove(
            WindowToInput(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), geometry_));
        return true;
    case SDL_FINGERDOWN:
        if (finger_) return false; // a second finger does not steer
        finger_ = event.tfinger.fingerId;
        input.FeedPointerDown(TouchToInput(event.tfinger.x, event.tfinger.y, geometry_));
        return true;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // With no finger held the optional is empty and equals no id, so stray moves and releases
        // are dropped as well as those of other fingers.
        if (finger_ != event.tfinger.fingerId) return false;
        if (event.type == SDL_FINGERUP) {
            // A second finger still resting on the screen does not take over; the next press does.
            finger_.reset();
            input.FeedPointerUp(TouchToInput(event.tfinger.x, event.tfinger.y, geometry_));
        } else {
            input.FeedPointerMove(TouchToInput(event.tfinger.x, event.tfinger.y, geometry_));
        }
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const std::optional<Key> key = KeyOf(event.key.keysym.sym);
        if (!key) return false;
        // A held key sends repeated key-down events. They count as handled but are not fed, so
        // holding a key is one press.
        if (event.key.repeat == 0) keys_.Feed(*key, event.type == SDL_KEYDOWN, input);
        return true;
    }
    default:
        return false;
    }
}
