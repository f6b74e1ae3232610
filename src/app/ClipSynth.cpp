/*
 * Finds synthesised clips by name in one list that is made on first use and then kept, so the
 * first call to either function pays for making all the clips. The search is linear and returns
 * the first match.
 */
#include "app/ClipSynth.h"

#include "content/Clips.h"

#include <fmt/format.h>

#include <stdexcept>

using platform::AudioClipRef;

namespace {

// Clips never change once made, so one set serves every caller.
const std::vector<AudioClipRef>& AllClips() {
    static const std::vector<AudioClipRef> clips = GameClips::Make().All();
    return clips;
}

} // namespace

AudioClipRef SynthesizeClip(std::string_view name) {
    for (const AudioClipRef& clip : AllClips())
        if (clip->Name() == name) return clip;
    throw std::invalid_argument(fmt::format("no synthesised clip is called \"{}\"", name));
}

std::vector<std::string_view> SynthesizedClipNames() {
    std::vector<std::string_view> names;
    for (const AudioClipRef& clip : AllClips())
        names.push_back(clip->Name());
    return names;
}
