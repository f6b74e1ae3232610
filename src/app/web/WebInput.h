#pragma once
// The page's events as the engine's input: the first finger (or the left mouse button) is the pointer, in canvas
// pixels with the origin at the bottom left; Escape, Backspace and the browser's back gesture press Back.
// A touch is counted once: its events are kept from turning into page scrolling, zoom and the mouse events a
// browser makes of a tap.

#include "app/KeyFeed.h"
#include "platform/Math.h"
#include "platform/input/Input.h"

#include <optional>

struct CanvasGeometry {
    double cssWidth = 540, cssHeight = 960;  // the canvas's size on the page, in CSS pixels
    int pixelWidth = 540, pixelHeight = 960; // its drawing buffer
};

// A point on the canvas in CSS pixels (origin top left) as an input position.
platform::Vec2 CanvasToInput(double x, double y, const CanvasGeometry& geometry);

class WebInput {
public:
    // Listens to the canvas, the window's keys and the history's back step; the Input must outlive this.
    explicit WebInput(platform::Input& input);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    void SetGeometry(const CanvasGeometry& geometry) { geometry_ = geometry; }
    // Before each frame: a back gesture since the last frame is a press of Back for one frame.
    void BeginFrame();

    // From the page's event callbacks.
    void Touch(int eventType, long identifier, double x, double y, double now);
    void Mouse(int eventType, int button, double x, double y, double now);
    void KeyChanged(platform::Key key, bool down);

    long PointerDowns() const { return pointerDowns_; }
    long BackPresses() const { return backPresses_; }

private:
    platform::Input& input_;
    CanvasGeometry geometry_;
    KeyFeed keys_;
    std::optional<long> finger_; // the touch that is the pointer while it is down
    double lastTouch_ = -1e9;    // milliseconds; mouse events soon after a touch are its copies
    bool mouseDown_ = false;
    bool backHeld_ = false;
    long pointerDowns_ = 0;
    long backPresses_ = 0;
};
