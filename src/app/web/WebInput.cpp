/*
 * Feeds browser events to Input along two paths. Touches, mouse events and keys go in as their
 * callbacks arrive: OnTouch, OnMouse and OnKey get the WebInput back from the user pointer and
 * call its methods. Back gestures are only counted in the page, and BeginFrame collects them.
 * Touch and Mouse share finger_, mouseDown_ and lastTouch_, so that one pointer is fed from two
 * kinds of device.
 */
#include "app/web/WebInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <optional>
#include <string_view>

using namespace platform;

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kMouseCopyMs = 1000.0; // a browser sends a tap's mouse copies within this of the touch

// clang-format off
EM_JS(void, ListenForBackGesture, (), {
    // One history entry of our own: the back gesture steps off it, and the game answers instead of leaving.
    // Browsers skip entries a page adds without a gesture, so the entry is laid on the player's next touch or key.
    Module.frimbloBackPresses = 0;
    let armed = false;
    const arm = () => {
        if (armed) return;
        history.pushState({frimblo : true}, "");
        armed = true;
    };
    ["touchend", "pointerup", "keydown"].forEach(name => document.addEventListener(name, arm));
    window.addEventListener("popstate", () => {
        if (!armed) return;
        armed = false;
        Module.frimbloBackPresses++;
    });
});
// Reads and clears the count in one call, so no gesture is reported twice.
EM_JS(int, TakeBackPresses, (), {
    const presses = Module.frimbloBackPresses || 0;
    Module.frimbloBackPresses = 0;
    return presses;
});
// clang-format on

std::optional<Key> KeyOf(std::string_view code) {
    // These are names of physical keys, not typed characters, so the keyboard layout does not
    // matter. A key without a match is left to the browser by OnKey.
    if (code == "Escape") return Key::Escape;
    if (code == "Backspace" || code == "BrowserBack") return Key::Backspace;
    if (code == "Enter" || code == "NumpadEnter") return Key::Enter;
    if (code == "Space") return Key::Space;
    if (code == "ArrowLeft") return Key::LeftArrow;
    if (code == "ArrowRight") return Key::RightArrow;
    return std::nullopt;
}

EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* event, void* user) {
    auto* input = static_cast<WebInput*>(user);
    const double now = emscripten_get_now();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The event lists the other fingers on the screen too; only those that changed concern
        // this event.
        if (touch.isChanged)
            input->Touch(eventType, touch.identifier, static_cast<double>(touch.targetX),
                         static_cast<double>(touch.targetY), now);
    }
    return EM_TRUE; // no scrolling, no zoom, no mouse copies
}

EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* event, void* user) {
    static_cast<WebInput*>(user)->Mouse(eventType, event->button, static_cast<double>(event->targetX),
                                        static_cast<double>(event->targetY), emscripten_get_now());
    return EM_TRUE;
}

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void* user) {
    const std::optional<Key> key = KeyOf(event->code);
    if (!key) return EM_FALSE;
    // Auto-repeat is not fed as new presses, but is still kept from the browser.
    if (!event->repeat) static_cast<WebInput*>(user)->KeyChanged(*key, eventType == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE; // Backspace does not step back in the history
}

} // namespace

// Scales CSS pixels to buffer pixels and flips y. On a 540 by 960 canvas with a 1080 by 1920
// buffer, (135, 240) gives (270, 1920 - 480) = (270, 1440). A canvas with no size yet uses a scale
// of 1 instead of dividing by zero.
Vec2 CanvasToInput(double x, double y, const CanvasGeometry& geometry) {
    const double sx = geometry.cssWidth > 0 ? geometry.pixelWidth / geometry.cssWidth : 1.0;
    const double sy = geometry.cssHeight > 0 ? geometry.pixelHeight / geometry.cssHeight : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(geometry.pixelHeight - y * sy)};
}

WebInput::WebInput(Input& input) : input_(input) {
    // Each callback keeps this pointer, so the object has to stay at its address until the
    // destructor removes them.
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, EM_FALSE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnKey);
    ListenForBackGesture();
}

WebInput::~WebInput() {
    // Removes every listener set through the html5 API, including those registered outside this
    // class.
    emscripten_html5_remove_all_event_listeners();
}

void WebInput::BeginFrame() {
    // The release comes before a new press, so Back stays down from one BeginFrame to the next.
    // Several gestures within one frame count as a single press.
    if (backHeld_) {
        input_.FeedKeyUp(Key::Back);
        backHeld_ = false;
    }
    if (TakeBackPresses() > 0) {
        ++backPresses_;
        input_.FeedKeyDown(Key::Back);
        backHeld_ = true;
    }
}

void WebInput::KeyChanged(Key key, bool down) {
    // Comparing before and after counts only the step from not held to held, so a further key
    // event while Back is held adds nothing.
    const bool backWasHeld = keys_.BackHeld();
    keys_.Feed(key, down, input_);
    if (!backWasHeld && keys_.BackHeld()) ++backPresses_;
}

void WebInput::Touch(int eventType, long identifier, double x, double y, double now) {
    lastTouch_ = now;
    const Vec2 at = CanvasToInput(x, y, geometry_);
    if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (finger_ || mouseDown_) return; // a second finger does not steer
        finger_ = identifier;
        ++pointerDowns_;
        input_.FeedPointerDown(at);
        return;
    }
    // An empty finger_ equals no identifier, so moves and ends of ignored fingers stop here too.
    if (finger_ != identifier) return;
    if (eventType == EMSCRIPTEN_EVENT_TOUCHMOVE) return input_.FeedPointerMove(at);
    // What remains is a touch end or a cancel; both release the pointer, so a cancelled touch does
    // not leave it down.
    finger_.reset();
    input_.FeedPointerUp(at);
}

void WebInput::Mouse(int eventType, int button, double x, double y, double now) {
    // After a touch at 5000 ms, mouse events are dropped until 6000 ms. The initial lastTouch_
    // lies far enough back for a mouse to work at once.
    if (finger_ || now - lastTouch_ < kMouseCopyMs) return;
    const Vec2 at = CanvasToInput(x, y, geometry_);
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) return input_.FeedPointerMove(at);
    if (button != 0) return;
    const bool down = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
    // An event that does not change the state is dropped, such as the release of a press that
    // began outside the canvas.
    if (down == mouseDown_) return;
    mouseDown_ = down;
    if (down) {
        ++pointerDowns_;
        input_.FeedPointerDown(at);
    } else
        input_.FeedPointerUp(at);
}
