#pragma once
// Our mixer: every playing voice, resampled for its pitch by linear interpolation, summed into interleaved
// stereo blocks at the output's sample rate and clipped to [-1, 1].
//
// Thread rule: voices are created, started, stopped and changed on the main thread only; Mix may be called from
// one other thread (an audio device's callback) or from the main thread (headless). Both sides take one small
// lock, held by Mix for one block, so a change never lands half-way through a block. Mix neither allocates nor
// frees: finished voices keep their clip until the main thread reuses or releases them.

#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

class Mixer {
public:
    using VoiceId = int;
    static constexpr VoiceId kNoVoice = -1;

    struct VoiceSettings {
        float pitch = 1.0f;  // playback speed; kept in [0, 3]
        float volume = 1.0f; // kept in [0, 1]
        bool loop = false;
    };
    struct VoiceState {
        bool playing = false; // started and not yet stopped or finished (paused voices count)
        bool paused = false;
        float seconds = 0.0f; // position in the clip
    };

    // The settings as a voice keeps them: pitch in [0, 3], volume in [0, 1], non-finite values as 0.
    static VoiceSettings Kept(VoiceSettings settings);

    explicit Mixer(int sampleRate = 48000);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const;
    void SetSampleRate(int sampleRate); // an audio device may open at another rate than asked
    void SetMasterVolume(float volume);

    // A voice belongs to one source for its lifetime; releasing it also ends its one-shots.
    VoiceId CreateVoice();
    void ReleaseVoice(VoiceId voice);

    // Plays `clip` on `voice` from its start, cutting what it played before.
    void Start(VoiceId voice, AudioClipRef clip, const VoiceSettings& settings);
    // Stops the voice and its one-shots; the position goes back to the start.
    void Stop(VoiceId voice);
    void SetPaused(VoiceId voice, bool paused);
    void SetSettings(VoiceId voice, const VoiceSettings& settings);
    // Plays `clip` once beside whatever `owner` plays, following the owner's pitch, volume and pause.
    void PlayOneShot(VoiceId owner, AudioClipRef clip, float volumeScale);
    VoiceState State(VoiceId voice) const;
    int PlayingVoiceCount() const;

    // Writes `frames` interleaved stereo frames (2 * frames floats) of everything playing.
    void Mix(float* stereo, std::size_t frames);
    // Moves every playing voice on by `frames` as Mix would, without making the sound: in one step each, so the
    // position may differ from Mix's in its last bits.
    void Advance(std::size_t frames);

private:
    struct Voice {
        AudioClipRef clip;
        VoiceSettings settings;
        double position = 0.0;    // in clip frames
        VoiceId owner = kNoVoice; // set on a one-shot
        float volumeScale = 1.0f;
        bool inUse = false;
        bool playing = false;
        bool paused = false;
    };
    Voice& At(VoiceId voice);
    const Voice& At(VoiceId voice) const;
    VoiceId TakeSlot();
    void MixVoices(float* stereo, std::size_t frames);
    // Adds the voice's sound to `stereo` unless it is null, and moves the voice on.
    void MixVoice(Voice& voice, const VoiceSettings& settings, float* stereo, std::size_t frames) const;
    static void Skip(Voice& voice, double step, bool loop, std::size_t length, std::size_t frames);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int sampleRate_;
    float masterVolume_ = 1.0f;
};

} // namespace platform
