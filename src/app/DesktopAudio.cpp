/*
 * Plays the mixer's output through an SDL device whose callback asks the mixer to fill each block.
 * Open starts SDL's audio subsystem, turns down drivers that play nothing, opens the device,
 * passes the obtained rate to the mixer and only then unpauses. Close undoes whatever part of that
 * was reached, so Open uses it both to start afresh and to back out of a failure. The callback
 * holds a bare pointer to the mixer, which must therefore outlive the open device.
 */
#include "app/DesktopAudio.h"

#include "platform/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <memory>
#include <string_view>

using namespace platform;

namespace {

void SDLCALL PullFromMixer(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(user);
    // A frame is two 4-byte floats, so a block of 4096 bytes asks the mixer for 512 frames.
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

// SDL's stand-in drivers accept a device and play nothing: as good as no device, unless the file the "disk"
// driver writes is wanted.
bool IsSilentDriver(const char* driver, bool acceptFileDriver) {
    const std::string_view name = driver ? driver : "";
    return name.empty() || name == "dummy" || (name == "disk" && !acceptFileDriver);
}

} // namespace

bool DesktopAudioOutput::Open(Mixer& mixer) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("Audio device: {}", SDL_GetError());
        return false;
    }
    subsystemStarted_ = true;
    if (const char* driver = SDL_GetCurrentAudioDriver(); IsSilentDriver(driver, settings_.acceptFileDriver)) {
        Log::Info("Audio device: the \"{}\" driver plays nothing", driver ? driver : "");
        Close();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = settings_.sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(settings_.bufferFrames);
    wanted.callback = PullFromMixer;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // Only the rate and the buffer size may differ from those wanted. SDL converts any other
    // difference itself, so the callback can count on stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        Log::Info("Audio device: {}", SDL_GetError());
        Close();
        return false;
    }
    // The callback is not running yet: the device starts paused.
    mixer.SetSampleRate(obtained.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void DesktopAudioOutput::Close() {
    if (device_ != 0) {
        // Returns once the callback has finished and cannot run again.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    // SDL counts the starts of a subsystem, so each successful start is matched by one quit, and a
    // repeated Close does nothing.
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

void InstallDesktopAudio(DesktopAudioSettings settings) {
    AudioSystem* audio = AudioSystem::Find();
    if (!audio) return Log::Error("No audio system to install the audio device in");
    audio->SetOutput(std::make_unique<DesktopAudioOutput>(settings));
}
