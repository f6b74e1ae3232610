#pragma once
// The pointer (a touch or the mouse) and a few keys. A front end or a scripted scenario feeds raw events at any
// time; at the input step of each frame they become this frame's state, which stays put until the next frame.
//
// A press and its release fed within one frame are not lost: the press shows this frame (held, pressed this
// frame) and the release the next one.

#include "platform/Math.h"
#include "platform/RuntimeSystem.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

class InputActionAsset;

enum class Key { Back, Escape, Backspace, Enter, Space, LeftArrow, RightArrow, Count };

// "back", "escape", "backspace", "enter", "space", "leftArrow", "rightArrow": the control names of key paths.
std::string_view KeyName(Key key);
// Case-insensitive; nullopt for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
// Back, Escape and Backspace all mean "go back".
bool IsBackKey(Key key);

struct ButtonState {
    bool held = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class Input : public RuntimeSystem {
public:
    Input() = default;
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The running Runtime's input; throws std::logic_error when there is none.
    static Input& Get();

    // Raw events, in screen pixels (origin at the bottom left, as the camera's screen points).
    void FeedPointerDown(Vec2 position);
    void FeedPointerMove(Vec2 position);
    void FeedPointerUp(Vec2 position);
    void FeedPointerUp() { FeedPointerUp(lastFedPointer_); }
    void FeedKeyDown(Key key);
    void FeedKeyUp(Key key);
    // The position the pointer will have once everything fed so far is read.
    Vec2 FedPointerPosition() const { return lastFedPointer_; }
    bool FedPointerHeld() const { return fedPointerHeld_; }

    // This frame's state.
    const ButtonState& Pointer() const { return pointer_; }
    bool PointerHeld() const { return pointer_.held; }
    bool PointerDown() const { return pointer_.pressedThisFrame; }
    bool PointerUp() const { return pointer_.releasedThisFrame; }
    Vec2 PointerPosition() const { return pointerPosition_; }
    // How far the pointer moved this frame while held (from where it went down, if that was this frame).
    Vec2 PointerDelta() const { return pointerDelta_; }

    const ButtonState& KeyState(Key key) const { return keys_[Index(key)]; }
    bool GetKey(Key key) const { return KeyState(key).held; }
    bool GetKeyDown(Key key) const { return KeyState(key).pressedThisFrame; }
    bool GetKeyUp(Key key) const { return KeyState(key).releasedThisFrame; }

    void ReadInput() override;

    // Action assets follow this input at the end of each input step.
    void Attach(InputActionAsset& asset);
    void Detach(InputActionAsset& asset);

private:
    enum class EventKind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    struct Event {
        EventKind kind;
        Vec2 position{};
        Key key = Key::Back;
    };
    static constexpr int kSourceCount = static_cast<int>(Key::Count) + 1; // every key, then the pointer
    static int Index(Key key) { return static_cast<int>(key); }
    static int SourceOf(const Event& event);
    // Applies one event; false when it must wait for the next frame (the release of a press made this frame).
    bool Apply(const Event& event);
    static void BeginFrame(ButtonState& state);

    std::vector<Event> pending_;
    std::vector<Event> carried_; // waiting for the next frame
    std::vector<Event> reading_; // kept to reuse its storage
    std::array<ButtonState, static_cast<int>(Key::Count)> keys_{};
    ButtonState pointer_;
    Vec2 pointerPosition_{};
    Vec2 pointerDelta_{};
    Vec2 lastFedPointer_{};
    bool fedPointerHeld_ = false;
    std::vector<InputActionAsset*> assets_;
};

} // namespace platform
