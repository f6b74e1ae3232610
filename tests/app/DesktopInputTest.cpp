/*
 * Checks how SDL window, touch and key events become the platform's pointer and keys. The mapping
 * tests call the conversion functions directly; the event tests feed SDL events through
 * DesktopInput into the shared Input, then run a frame before reading the state. Positions come
 * out in drawable pixels with y growing upwards, whereas SDL's y grows downwards.
 */
#include "app/DesktopInput.h"
#include "platform/Runtime.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr WindowGeometry kPortrait{540, 960, 540, 960};
// The same window with two pixels to each window unit, so a mapping that forgets the scale fails
// here.
constexpr WindowGeometry kHighDensity{540, 960, 1080, 1920};

TEST(DesktopInputMapping, WindowAndTouchPointsFlipToBottomLeftPixels) {
    struct Case {
        WindowGeometry geometry;
        Vec2 window, expected;
    };
    // The scale is applied before the flip: at high density (100, 200) becomes (200, 400) from the
    // top, and 1920 - 400 gives y 1520.
    const Case cases[] = {
        {kPortrait, {0, 0}, {0, 960}},
        {kPortrait, {540, 960}, {540, 0}},
        {kPortrait, {100, 200}, {100, 760}},
        {kHighDensity, {100, 200}, {200, 1520}},
        {{540, 960, 540, 960}, {270, 480}, {270, 480}},
    };
    for (const Case& c : cases) {
        const Vec2 mapped = WindowToInput(c.window.x, c.window.y, c.geometry);
        EXPECT_FLOAT_EQ(mapped.x, c.expected.x);
        EXPECT_FLOAT_EQ(mapped.y, c.expected.y);
        // The same point as a touch, in 0..1 of the window.
        const float tx = c.window.x / static_cast<float>(c.geometry.windowWidth);
        const float ty = c.window.y / static_cast<float>(c.geometry.windowHeight);
        const Vec2 touched = TouchToInput(tx, ty, c.geometry);
        // Dividing by the window size and multiplying back can round, so touches are compared with
        // a tolerance.
        EXPECT_NEAR(touched.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(touched.y, c.expected.y, 1e-3f);
    }
}

// A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch; the default 0
// stands for a real mouse.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

// The runtime is declared first, so it exists before the DesktopInput and outlives it. A test that
// sets no geometry relies on the default, which has to map like a 540 by 960 window.
class DesktopInputEvents : public ::testing::Test {
protected:
    void Feed(const SDL_Event& event) { desktop.Feed(event, Input::Get()); }
    Input& input() { return Input::Get(); }

    Runtime runtime;
    DesktopInput desktop;
};

TEST_F(DesktopInputEvents, MouseDragMovesThePointerInFlippedPixels) {
    desktop.SetGeometry(kHighDensity);
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    runtime.Frame();
    EXPECT_TRUE(input().PointerDown());
    EXPECT_EQ(input().PointerPosition(), Vec2(200, 1520));

    // Ten window units right and ten up, at two pixels a unit, make a delta of (20, 20); y is
    // positive because the flip turns a smaller window y into a larger one.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 110;
    move.motion.y = 190;
    Feed(move);
    runtime.Frame();
    EXPECT_EQ(input().PointerDelta(), Vec2(20, 20));

    Feed(MouseButton(SDL_MOUSEBUTTONUP, 110, 190));
    runtime.Frame();
    EXPECT_TRUE(input().PointerUp());
    EXPECT_FALSE(input().PointerHeld());
}

// SDL copies every touch as mouse events; only the finger counts, and only the first finger.
TEST_F(DesktopInputEvents, TouchIsThePointerOnceAndOnlyTheFirstFingerSteers) {
    Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    // The copy SDL makes of finger 7, at the same point: 0.5 of 540 is 270 and 0.25 of 960 is 240,
    // which flips to 720.
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
    Feed(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    runtime.Frame();
    EXPECT_TRUE(input().PointerDown());
    EXPECT_EQ(input().PointerPosition(), Vec2(270, 720));

    // Lifting the second finger must not release the pointer, and the first still moves it: 0.6 of
    // 540 is 324.
    Feed(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    Feed(Finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f));
    runtime.Frame();
    EXPECT_TRUE(input().PointerHeld());
    EXPECT_NEAR(input().PointerPosition().x, 324.0f, 1e-3f);

    Feed(Finger(SDL_FINGERUP, 7, 0.6f, 0.25f));
    runtime.Frame();
    EXPECT_TRUE(input().PointerUp());
}

TEST_F(DesktopInputEvents, EscapeAndBackspaceBothHoldBackUntilTheLastIsReleased) {
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    runtime.Frame();
    EXPECT_TRUE(input().GetKeyDown(Key::Back));
    EXPECT_TRUE(input().GetKeyDown(Key::Escape));

    Feed(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1)); // auto-repeat is no new press
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    runtime.Frame();
    // Back is already held by Escape, so a second key going down is no new press of Back, though
    // Backspace itself reports one.
    EXPECT_FALSE(input().GetKeyDown(Key::Back));
    EXPECT_TRUE(input().GetKeyDown(Key::Backspace));

    Feed(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    runtime.Frame();
    // Backspace still holds Back here; only its release in the next frame lets Back go.
    EXPECT_TRUE(input().GetKey(Key::Back));
    Feed(KeyEvent(SDL_KEYUP, SDLK_BACKSPACE));
    runtime.Frame();
    EXPECT_TRUE(input().GetKeyUp(Key::Back));
    EXPECT_FALSE(input().GetKey(Key::Back));
}

} // namespace
