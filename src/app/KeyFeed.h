#pragma once
// Keys as a front end reports them, fed to the engine's input once each: a repeat of a held key is dropped, and
// Back is held while either Escape or Backspace is.

#include "platform/input/Input.h"

#include <array>

class KeyFeed {
public:
    void Feed(platform::Key key, bool down, platform::Input& input);
    bool BackHeld() const;

private:
    std::array<bool, static_cast<int>(platform::Key::Count)> held_{};
};
