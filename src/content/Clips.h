#pragma once
// The game's sounds, synthesised in code: short mono clips at a low sample rate, a few kilobytes each.

#include "platform/audio/AudioClip.h"

struct GameClips {
    platform::AudioClipRef stackAdd, levelComplete, levelFail, music, chewing, crowd, pass, fry, thief, special, reward,
        addCash, knifeCut;

    static GameClips Make();
};
