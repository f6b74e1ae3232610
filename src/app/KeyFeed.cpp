/*
 * Passes key changes on to the input and derives a single Back key from Escape and Backspace.
 */
#include "app/KeyFeed.h"

using namespace platform;

void KeyFeed::Feed(Key key, bool down, Input& input) {
    const auto index = static_cast<std::size_t>(key);
    if (held_[index] == down) return;
    // Read before held_ changes: pressing Backspace while Escape is down must not send Back again.
    const bool backWasHeld = BackHeld();
    held_[index] = down;
    if (down)
        input.FeedKeyDown(key);
    else
        input.FeedKeyUp(key);
    if (!IsBackKey(key)) return;
    const bool backHeld = BackHeld();
    if (backHeld && !backWasHeld) input.FeedKeyDown(Key::Back);
    if (!backHeld && backWasHeld) input.FeedKeyUp(Key::Back);
}

bool KeyFeed::BackHeld() const {
    return held_[static_cast<std::size_t>(Key::Escape)] || held_[static_cast<std::size_t>(Key::Backspace)];
}
