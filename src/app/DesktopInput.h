#pragma once
// SDL's window events as the engine's input: the mouse or the first finger is the pointer, in drawable pixels
// with the origin at the bottom left; Escape and Backspace also press Back.

#include "app/KeyFeed.h"
#include "platform/Math.h"
#include "platform/input/Input.h"

#include <cstdint>
#include <optional>

union SDL_Event;

struct WindowGeometry {
    int windowWidth = 540, windowHeight = 960;     // SDL's event coordinates
    int drawableWidth = 540, drawableHeight = 960; // pixels; larger on a high-density display
};

// A point in window coordinates (origin top left) as an input position.
platform::Vec2 WindowToInput(float x, float y, const WindowGeometry& geometry);
// A touch point (0..1 over the window, origin top left) as an input position.
platform::Vec2 TouchToInput(float x, float y, const WindowGeometry& geometry);

class DesktopInput {
public:
    void SetGeometry(const WindowGeometry& geometry) { geometry_ = geometry; }
    const WindowGeometry& Geometry() const { return geometry_; }

    // Feeds the event to `input` if it is a pointer or key event; true if it was one.
    bool Feed(const SDL_Event& event, platform::Input& input);

private:
    WindowGeometry geometry_;
    std::optional<std::int64_t> finger_; // the touch that is the pointer while it is down
    KeyFeed keys_;
};
