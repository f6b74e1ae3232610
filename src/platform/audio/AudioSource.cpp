/*
 * Turns component calls into commands on a single mixer voice, created on first play and released
 * in OnDestroy. The source holds its own clip and settings, so changes made before a voice exists
 * are kept: Play hands both to the mixer, and the setters push later settings to the voice. The
 * audio system is looked up on each operation; without one, nothing sounds and the state reads as
 * stopped.
 */
#include "platform/audio/AudioSource.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioSystem.h"

namespace platform {

Mixer* AudioSource::Voice() {
    AudioSystem* system = AudioSystem::Find();
    if (!system) return nullptr;
    if (voice_ == Mixer::kNoVoice) voice_ = system->mixer().CreateVoice();
    return &system->mixer();
}

Mixer::VoiceState AudioSource::State() const {
    AudioSystem* system = AudioSystem::Find();
    if (!system || voice_ == Mixer::kNoVoice) return {};
    return system->mixer().State(voice_);
}

void AudioSource::NoteStarted(const AudioClip& clip, float volume, bool oneShot) const {
    if (AudioSystem* system = AudioSystem::Find())
        system->NoteStarted({clip.Name(), gameObject().Name(), Time::NowPrecise(), settings_.pitch, volume, oneShot});
}

void AudioSource::Play() {
    if (!clip_) {
        Log::Warning("AudioSource on \"{}\": no clip to play", gameObject().Name());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on \"{}\" is inactive: it cannot play {}", gameObject().Name(), clip_->Name());
        return;
    }
    if (Mixer* mixer = Voice()) mixer->Start(voice_, clip_, settings_);
    NoteStarted(*clip_, settings_.volume, false);
}

void AudioSource::PlayOneShot(AudioClipRef clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    // The log below gets the source's volume times the scale, so 0.5 and 0.8 give 0.4, and it gets
    // an entry even when the mixer layers this shot into an earlier one.
    if (Mixer* mixer = Voice()) mixer->PlayOneShot(voice_, clip, volumeScale);
    NoteStarted(*clip, settings_.volume * volumeScale, true);
}

void AudioSource::Stop() {
    // Without a voice nothing has been played, and going on would make Voice() create one just to
    // stop it.
    if (voice_ == Mixer::kNoVoice) return;
    if (Mixer* mixer = Voice()) mixer->Stop(voice_);
}

void AudioSource::Pause() {
    if (voice_ == Mixer::kNoVoice) return;
    if (Mixer* mixer = Voice()) mixer->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (voice_ == Mixer::kNoVoice) return;
    if (Mixer* mixer = Voice()) mixer->SetPaused(voice_, false);
}

bool AudioSource::IsPlaying() const {
    const Mixer::VoiceState state = State();
    // The mixer counts a paused voice as playing, so both flags are needed.
    return state.playing && !state.paused;
}

bool AudioSource::IsPaused() const {
    return State().paused;
}

float AudioSource::PlaybackTime() const {
    return State().seconds;
}

void AudioSource::PushSettings() {
    if (voice_ == Mixer::kNoVoice) return;
    if (Mixer* mixer = Voice()) mixer->SetSettings(voice_, settings_);
}

void AudioSource::SetPitch(float pitch) {
    // Limited here as well as in the mixer, so that Pitch() returns what is heard: SetPitch(5)
    // reads back as 3.
    settings_ = Mixer::Kept({pitch, settings_.volume, settings_.loop});
    PushSettings();
}

void AudioSource::SetVolume(float volume) {
    settings_ = Mixer::Kept({settings_.pitch, volume, settings_.loop});
    PushSettings();
}

void AudioSource::SetLoop(bool loop) {
    settings_.loop = loop;
    PushSettings();
}

void AudioSource::OnEnable() {
    if (playOnEnable && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    AudioSystem* system = AudioSystem::Find();
    // The id is forgotten after release because the mixer may give the same slot to another
    // source.
    if (system && voice_ != Mixer::kNoVoice) system->mixer().ReleaseVoice(voice_);
    voice_ = Mixer::kNoVoice;
}

} // namespace platform
