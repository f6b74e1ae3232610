/*
 * Plays effects and music on two separate sources, so starting an effect leaves the music alone.
 * PlayClip is the static way in: it looks up the instance that Awake registers and hands the clip
 * to Play.
 */
#include "meta/SoundManager.h"

#include "data/GameConstants.h"
#include "platform/Checked.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/audio/AudioSource.h"

using namespace platform;

void SoundManager::Awake() {
    Instance.Take(*this);
}

void SoundManager::PlayClip(const AudioClipRef& clip) {
    if (SoundManager* manager = Instance.Get()) manager->Play(clip);
}

void SoundManager::Play(const AudioClipRef& clip) {
    if (!GameConstants::Sound || !clip) return;
    EffectsSource->SetClip(clip);
    EffectsSource->Play();
}

// GameConstants::Music must already be on when this is called, or the request is dropped.
void SoundManager::PlayMusic(const AudioClipRef& clip) {
    if (!GameConstants::Music || !clip) return;
    MusicSource->SetClip(clip);
    MusicSource->Play();
}

void SoundManager::StopMusic() {
    MusicSource->Stop();
}
void SoundManager::PauseMusic() {
    MusicSource->Pause();
}
void SoundManager::ResumeMusic() {
    MusicSource->UnPause();
}

// Draws a clip, then a pitch between LowPitchRange and HighPitchRange; an empty list plays
// nothing.
void SoundManager::RandomSoundEffect(const std::vector<AudioClipRef>& clips) {
    if (clips.empty()) return;
    const AudioClipRef& clip = At(clips, Random::Range(0, static_cast<int>(clips.size())), "clips");
    EffectsSource->SetPitch(Random::Range(LowPitchRange, HighPitchRange));
    EffectsSource->SetClip(clip);
    EffectsSource->Play();
}
