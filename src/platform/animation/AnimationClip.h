#pragma once
// A clip as the animator sees it: a length, whether it loops, and the events it fires at set times. The pose
// itself belongs to the renderer; headless, a clip is only its timing.

#include "platform/Operations.h"

#include <string>
#include <vector>

namespace platform {

struct AnimationEvent {
    float time = 0.0f;       // seconds from the clip's start; clamped into [0, length]
    std::string operation{}; // sent to the animator's object through Operations::Send
    ArgValues args{};
};

struct AnimationClip {
    std::string name{};
    float length = 1.0f; // seconds
    bool loop = false;
    std::vector<AnimationEvent> events{};
};

} // namespace platform
