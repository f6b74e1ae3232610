#pragma once
// Sounds the game plays where its rules name none: a cash bill taken, a piece left at a shop, Stop on the win
// screen, and the win's celebration. The game scene sets them; until it does they are silent.

#include "platform/audio/AudioClip.h"

struct AddedSounds {
    static inline platform::AudioClipRef cashBill, shop, stopPointer, celebration;
};
