/*
 * Queues raw pointer and key events and turns them into one steady state per frame. The Feed
 * methods only append to pending_; ReadInput clears the last frame's edges, replays carried and
 * then pending events through Apply, and finally updates the attached assets. An event that Apply
 * refuses goes to carried_ together with everything later from the same source, so order within a
 * source holds while the other sources go on.
 */
#include "platform/input/Input.h"

#include "platform/Runtime.h"
#include "platform/input/InputActionAsset.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace platform {

namespace {

constexpr std::array<std::string_view, static_cast<int>(Key::Count)> kKeyNames = {
    "back", "escape", "backspace", "enter", "space", "leftArrow", "rightArrow"};

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string_view KeyName(Key key) {
    // at() throws std::out_of_range for Key::Count, which has no name.
    return kKeyNames.at(static_cast<std::size_t>(key));
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (SameText(kKeyNames[i], name)) return static_cast<Key>(i);
    return std::nullopt;
}

bool IsBackKey(Key key) {
    return key == Key::Back || key == Key::Escape || key == Key::Backspace;
}

Input::~Input() {
    // Entries can be null after Detach. Clearing input_ keeps an asset that outlives this object
    // from calling Detach on it.
    for (InputActionAsset* asset : assets_)
        if (asset) asset->input_ = nullptr;
}

Input& Input::Get() {
    Input* input = Runtime::Current().FindSystem<Input>();
    if (!input) throw std::logic_error("the Runtime has no Input system");
    return *input;
}

void Input::FeedPointerDown(Vec2 position) {
    pending_.push_back({EventKind::PointerDown, position});
    lastFedPointer_ = position;
    fedPointerHeld_ = true;
}

void Input::FeedPointerMove(Vec2 position) {
    pending_.push_back({EventKind::PointerMove, position});
    lastFedPointer_ = position;
}

void Input::FeedPointerUp(Vec2 position) {
    pending_.push_back({EventKind::PointerUp, position});
    lastFedPointer_ = position;
    fedPointerHeld_ = false;
}

void Input::FeedKeyDown(Key key) {
    pending_.push_back({EventKind::KeyDown, {}, key});
}
void Input::FeedKeyUp(Key key) {
    pending_.push_back({EventKind::KeyUp, {}, key});
}

int Input::SourceOf(const Event& event) {
    const bool isKey = event.kind == EventKind::KeyDown || event.kind == EventKind::KeyUp;
    // All pointer events share the last index, so a waiting release also holds back the moves and
    // presses after it.
    return isKey ? Index(event.key) : kSourceCount - 1;
}

void Input::BeginFrame(ButtonState& state) {
    state.pressedThisFrame = false;
    state.releasedThisFrame = false;
}

bool Input::Apply(const Event& event) {
    switch (event.kind) {
    case EventKind::PointerDown:
        if (pointer_.held) return true;                   // a second finger: the first one steers
        pointer_.held = pointer_.pressedThisFrame = true; // a release earlier this frame still shows
        pointerPosition_ = event.position;
        return true;
    case EventKind::PointerMove:
        // Movement adds up only while held; otherwise just the position changes. Down at x 100,
        // then moves to 110 and 130 in one frame, give a delta of 30.
        if (pointer_.held) pointerDelta_ += event.position - pointerPosition_;
        pointerPosition_ = event.position;
        return true;
    case EventKind::PointerUp:
        // Refused before anything is changed, so the replay next frame starts from the position
        // and hold this press left.
        if (pointer_.pressedThisFrame) return false;
        if (pointer_.held) pointerDelta_ += event.position - pointerPosition_;
        if (pointer_.held) pointer_ = {false, false, true};
        pointerPosition_ = event.position;
        return true;
    case EventKind::KeyDown: {
        ButtonState& key = keys_[Index(event.key)];
        // A repeated key down during a hold is ignored, so the press edge shows once per hold.
        if (!key.held) key.held = key.pressedThisFrame = true;
        return true;
    }
    case EventKind::KeyUp: {
        ButtonState& key = keys_[Index(event.key)];
        if (key.pressedThisFrame) return false;
        if (key.held) key = {false, false, true};
        return true;
    }
    }
    return true;
}

void Input::ReadInput() {
    BeginFrame(pointer_);
    for (ButtonState& key : keys_)
        BeginFrame(key);
    pointerDelta_ = {};

    // Everything carried from the last frame comes first, then what was fed since.
    reading_.swap(carried_);
    carried_.clear();
    reading_.insert(reading_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    std::array<bool, kSourceCount> waiting{};
    for (const Event& event : reading_) {
        const int source = SourceOf(event);
        // Down, up, down fed in one frame: the first down applies, the up waits, and the second
        // down must wait behind it, though Apply would take it now. Next frame both apply, showing
        // a release and a press together.
        if (waiting[source] || !Apply(event)) {
            waiting[source] = true;
            carried_.push_back(event);
        }
    }
    reading_.clear();

    // By index, with the size read each turn, because a callback may attach another asset and make
    // the vector reallocate.
    for (std::size_t i = 0; i < assets_.size(); ++i)
        if (assets_[i]) assets_[i]->Update(*this);
    // Detach leaves nulls behind; they can go now that the loop is over.
    std::erase(assets_, nullptr);
}

void Input::Attach(InputActionAsset& asset) {
    // Attaching twice keeps one entry, so an asset is not updated twice in a frame.
    if (std::find(assets_.begin(), assets_.end(), &asset) == assets_.end()) assets_.push_back(&asset);
}

void Input::Detach(InputActionAsset& asset) {
    // Nulled, not erased: an action callback may destroy its asset while the assets are being updated.
    std::replace(assets_.begin(), assets_.end(), &asset, static_cast<InputActionAsset*>(nullptr));
}

} // namespace platform
