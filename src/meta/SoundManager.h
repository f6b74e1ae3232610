#pragma once
// The one persistent player of sound effects and music; it honours the sound and music switches.

#include "platform/Component.h"
#include "platform/PersistentSlot.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"

#include <vector>

namespace platform {
class AudioSource;
}

class SoundManager : public platform::Component {
public:
    static inline platform::PersistentSlot<SoundManager> Instance;

    platform::Ref<platform::AudioSource> EffectsSource;
    platform::Ref<platform::AudioSource> MusicSource;
    float LowPitchRange = 0.95f;
    float HighPitchRange = 1.05f;

    void Play(const platform::AudioClipRef& clip);
    void PlayMusic(const platform::AudioClipRef& clip);
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    void RandomSoundEffect(const std::vector<platform::AudioClipRef>& clips);

    // Play through the live instance, if there is one.
    static void PlayClip(const platform::AudioClipRef& clip);

    void Awake() override;
};
