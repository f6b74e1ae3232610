#pragma once
// Plays clips on its object through the running mixer: one clip at a time from its start (a new Play cuts the
// one playing), pause and resume where it was, pitch (speed, by resampling), volume and loop; one-shots play
// beside it. Deactivating the object or disabling the source stops it.

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace platform {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipRef clip) : clip_(std::move(clip)) {}

    const AudioClipRef& Clip() const { return clip_; }
    void SetClip(AudioClipRef clip) { clip_ = std::move(clip); }

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(AudioClipRef clip, float volumeScale = 1.0f);

    // False while paused, as once the clip has ended.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the clip.
    float PlaybackTime() const;

    float Pitch() const { return settings_.pitch; }
    void SetPitch(float pitch);
    float Volume() const { return settings_.volume; }
    void SetVolume(float volume);
    bool Loop() const { return settings_.loop; }
    void SetLoop(bool loop);

    bool playOnEnable = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The mixer voice, created on first use; null without an audio system.
    Mixer* Voice();
    Mixer::VoiceState State() const;
    void NoteStarted(const AudioClip& clip, float volume, bool oneShot) const;
    void PushSettings();

    AudioClipRef clip_;
    Mixer::VoiceSettings settings_;
    Mixer::VoiceId voice_ = Mixer::kNoVoice;
};

} // namespace platform
