/*
 * Keeps a table of voices, with ids as indexes, and sums the playing ones into stereo sound.
 * Public calls that touch this state take the lock, then use private helpers that expect it to be
 * held. Mix and Advance share MixVoices, which settles each voice's settings; MixVoice then
 * resamples it or, without a buffer, leaves it to Skip. A one-shot is a voice of its own with an
 * owner, so stopping, pausing or releasing a source also walks the table for its one-shots. Slots
 * are reused but not erased, which keeps ids stable.
 */
#include "platform/audio/Mixer.h"

#include "platform/Checked.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

namespace {

// Each further copy of a layered one-shot adds this share of its volume, up to this many times one copy.
constexpr float kLayerShare = 0.3f;
constexpr float kMostLayered = 1.6f;

} // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("mixer sample rate must be positive");
}

int Mixer::SampleRate() const {
    std::lock_guard lock(mutex_);
    return sampleRate_;
}

void Mixer::SetSampleRate(int sampleRate) {
    if (sampleRate <= 0) throw std::invalid_argument("mixer sample rate must be positive");
    std::lock_guard lock(mutex_);
    sampleRate_ = sampleRate;
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

Mixer::VoiceSettings Mixer::Kept(VoiceSettings settings) {
    // A negative or non-finite pitch would walk the read position out of the clip.
    settings.pitch = std::isfinite(settings.pitch) ? std::clamp(settings.pitch, 0.0f, 3.0f) : 0.0f;
    settings.volume = std::isfinite(settings.volume) ? std::clamp(settings.volume, 0.0f, 1.0f) : 0.0f;
    return settings;
}

// An index inside the table is not enough: its slot may have been released, so inUse is checked
// too. The caller holds the lock.
Mixer::Voice& Mixer::At(VoiceId voice) {
    Voice& found = platform::At(voices_, voice, "mixer voices");
    if (!found.inUse) ThrowOutOfRange("released mixer voice", voice, voices_.size());
    return found;
}

const Mixer::Voice& Mixer::At(VoiceId voice) const {
    return const_cast<Mixer*>(this)->At(voice);
}

// Reuses the first free slot before growing the table. Growing can move the voices, so a Voice
// reference taken before this call must not be used after it. A source's own voice has no owner
// and keeps its slot even when finished.
Mixer::VoiceId Mixer::TakeSlot() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& voice = voices_[i];
        // A finished one-shot gives its slot back here, on the main thread.
        if (voice.inUse && voice.owner != kNoVoice && !voice.playing) voice = Voice{};
        if (!voice.inUse) {
            voice.inUse = true;
            return static_cast<VoiceId>(i);
        }
    }
    voices_.push_back(Voice{});
    voices_.back().inUse = true;
    return static_cast<VoiceId>(voices_.size() - 1);
}

Mixer::VoiceId Mixer::CreateVoice() {
    std::lock_guard lock(mutex_);
    return TakeSlot();
}

void Mixer::ReleaseVoice(VoiceId voice) {
    std::lock_guard lock(mutex_);
    At(voice) = Voice{};
    // One-shots must go with their owner: the slot can be reused, and they would then follow
    // another source's settings.
    for (Voice& other : voices_)
        if (other.inUse && other.owner == voice) other = Voice{};
}

void Mixer::Start(VoiceId voice, AudioClipRef clip, const VoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    Voice& target = At(voice);
    target.clip = std::move(clip);
    target.settings = Kept(settings);
    target.position = 0.0;
    target.paused = false;
    // A null clip leaves the voice silent; MixVoice dereferences the clip of each playing voice.
    target.playing = target.clip != nullptr;
}

void Mixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    Voice& target = At(voice);
    target.playing = false;
    target.paused = false;
    target.position = 0.0;
    for (Voice& other : voices_)
        if (other.inUse && other.owner == voice) other.playing = false;
}

void Mixer::SetPaused(VoiceId voice, bool paused) {
    std::lock_guard lock(mutex_);
    // The flag is kept even when the voice itself is idle, and PlayOneShot copies it to new shots.
    At(voice).paused = paused;
    for (Voice& other : voices_)
        if (other.inUse && other.owner == voice) other.paused = paused;
}

void Mixer::SetSettings(VoiceId voice, const VoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    At(voice).settings = Kept(settings);
}

void Mixer::PlayOneShot(VoiceId owner, AudioClipRef clip, float volumeScale) {
    if (!clip) return;
    std::lock_guard lock(mutex_);
    const float volume = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    // The same clip again on the same source before any of it was mixed (several pieces through one gate in
    // one frame) layers into the first: one louder sound instead of a stack of copies.
    for (Voice& started : voices_)
        if (started.playing && started.owner == owner && started.clip == clip && started.position == 0.0) {
            // Equal copies at volume 1 go 1.0, 1.3, 1.6 and then stay at 1.6. A quieter copy never
            // lowers the first: 0.5 onto 1.0 gives min(1.15, 0.8) = 0.8, and the max below keeps
            // 1.0.
            const float layered = std::min(started.volumeScale + volume * kLayerShare, volume * kMostLayered);
            started.volumeScale = std::max(started.volumeScale, layered);
            return;
        }
    // Copied by value before TakeSlot, which may move the voices. At also rejects a released owner
    // before a slot is taken.
    const bool ownerPaused = At(owner).paused;
    const VoiceId slot = TakeSlot();
    Voice& shot = voices_[static_cast<std::size_t>(slot)];
    shot.clip = std::move(clip);
    shot.owner = owner;
    shot.volumeScale = volume;
    shot.paused = ownerPaused;
    shot.playing = true;
}

Mixer::VoiceState Mixer::State(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice& found = At(voice);
    // Position counts clip frames, so the clip's own rate turns it into seconds, whatever the
    // pitch: frame 24000 at 48000 Hz is 0.5 s. The 1.0 avoids a division by zero when no clip is
    // set.
    const float rate = found.clip ? static_cast<float>(found.clip->SampleRate()) : 1.0f;
    return {found.playing, found.playing && found.paused, static_cast<float>(found.position) / rate};
}

int Mixer::PlayingVoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [](const Voice& voice) { return voice.playing && !voice.paused; }));
}

void Mixer::Mix(float* stereo, std::size_t frames) {
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    std::lock_guard lock(mutex_);
    // Voices add to the buffer, hence the zeroing above, and clamping waits for the full sum: two
    // voices at 0.8 reach 1.6 and come out as 1.0.
    MixVoices(stereo, frames);
    for (std::size_t i = 0; i < 2 * frames; ++i)
        stereo[i] = std::clamp(stereo[i] * masterVolume_, -1.0f, 1.0f);
}

void Mixer::Advance(std::size_t frames) {
    std::lock_guard lock(mutex_);
    MixVoices(nullptr, frames);
}

void Mixer::MixVoices(float* stereo, std::size_t frames) {
    for (Voice& voice : voices_) {
        if (!voice.inUse || !voice.playing || voice.paused) continue;
        VoiceSettings settings = voice.settings;
        if (voice.owner != kNoVoice) {
            const Voice& owner = voices_[static_cast<std::size_t>(voice.owner)];
            // Worked out anew for each block, so a shot follows changes to its owner: owner volume
            // 0.5 with scale 1.6 plays at 0.8. Looping is forced off whatever the owner does.
            settings = {owner.settings.pitch, owner.settings.volume * voice.volumeScale, false};
        }
        MixVoice(voice, settings, stereo, frames);
    }
}

void Mixer::MixVoice(Voice& voice, const VoiceSettings& settings, float* stereo, std::size_t frames) const {
    const AudioClip& clip = *voice.clip;
    const std::size_t length = clip.Frames();
    // An empty clip has no frame to read and no length to wrap by, so it ends at once.
    if (length == 0) {
        voice.playing = false;
        return;
    }
    // Clip frames moved per output frame: pitch 1.5 on a 24000 Hz clip into 48000 Hz gives 0.75.
    const double step = settings.pitch * static_cast<float>(clip.SampleRate()) / static_cast<double>(sampleRate_);
    if (!stereo) return Skip(voice, step, settings.loop, length, frames);
    clip.Prepare();
    for (std::size_t i = 0; i < frames; ++i) {
        if (stereo) {
            const auto frame = static_cast<std::size_t>(voice.position);
            // The last frame blends into the first when looping, else into itself. With 4 frames,
            // position 3.25 mixes frame 3 with a quarter of frame 0, or just holds frame 3.
            const std::size_t next = frame + 1 < length ? frame + 1 : (settings.loop ? 0 : frame);
            const auto t = static_cast<float>(voice.position - static_cast<double>(frame));
            for (int channel = 0; channel < 2; ++channel) {
                const float a = clip.Sample(frame, channel);
                stereo[2 * i + static_cast<std::size_t>(channel)] +=
                    (a + (clip.Sample(next, channel) - a) * t) * settings.volume;
            }
        }
        voice.position += step;
        if (voice.position < static_cast<double>(length)) continue;
        if (!settings.loop) {
            voice.playing = false;
            voice.position = 0.0;
            return;
        }
        // Keeps the overshoot so the loop stays in time: 10.5 in a clip of 10 frames becomes 0.5.
        // The remainder also covers a step longer than the whole clip.
        voice.position = std::fmod(voice.position, static_cast<double>(length));
    }
}

// Unheard, a voice needs no samples: it moves on by all the frames at once.
void Mixer::Skip(Voice& voice, double step, bool loop, std::size_t length, std::size_t frames) {
    const double end = static_cast<double>(length);
    // From position 90, 40 frames at step 0.5 reach 110; a clip of 100 frames then loops to 10 or,
    // without loop, ends and rewinds to 0.
    const double reached = voice.position + step * static_cast<double>(frames);
    if (reached < end) {
        voice.position = reached;
    } else if (loop) {
        voice.position = std::fmod(reached, end);
    } else {
        voice.playing = false;
        voice.position = 0.0;
    }
}

} // namespace platform
