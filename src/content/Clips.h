#pragma once
// The game's sounds, synthesised in code: mono clips at 22 kHz, a few hundred milliseconds each, and a four-bar
// music loop whose ends are silent so that it loops without a click.

#include "platform/audio/AudioClip.h"

#include <vector>

struct GameClips {
    platform::AudioClipRef stackAdd, levelComplete, levelFail, music, chewing, crowd, pass, fry, thief, special, reward,
        addCash, knifeCut;
    // Where the rules name no sound: a cash bill taken, a piece left at a shop, Stop on the win screen, and the
    // win's confetti.
    platform::AudioClipRef cashBill, shop, stopPointer, celebration;

    // Made on the first call of the process, each clip's sound on first use (at once where the running audio
    // output is heard); later calls share those clips.
    static GameClips Make();
    std::vector<platform::AudioClipRef> All() const;
};
