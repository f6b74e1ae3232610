#pragma once
// The sound card: an SDL audio device (float32 stereo, 48 kHz, a small buffer) whose callback pulls blocks from
// the mixer on the device's thread. Without a real device (none opens, or SDL picked its "dummy" or "disk"
// driver) Open fails and the audio system falls back to its silent recording output. Asked to, it takes SDL's
// "disk" driver as a device: it then writes what it plays to a file (SDL_DISKAUDIOFILE), in real time.

#include "platform/audio/AudioOutput.h"

#include <cstdint>

struct DesktopAudioSettings {
    int sampleRate = 48000;
    int bufferFrames = 512; // about 10 ms at 48 kHz
    bool acceptFileDriver = false;
};

class DesktopAudioOutput : public platform::AudioOutput {
public:
    explicit DesktopAudioOutput(DesktopAudioSettings settings = {}) : settings_(settings) {}
    ~DesktopAudioOutput() override { Close(); }
    DesktopAudioOutput(const DesktopAudioOutput&) = delete;
    DesktopAudioOutput& operator=(const DesktopAudioOutput&) = delete;

    bool Open(platform::Mixer& mixer) override;
    void Close() override;

    bool IsOpen() const { return device_ != 0; }

private:
    DesktopAudioSettings settings_;
    std::uint32_t device_ = 0;
    bool subsystemStarted_ = false;
};

// Installs the device output in the running Runtime's audio system (which warns once and records silently when
// it cannot open).
void InstallDesktopAudio(DesktopAudioSettings settings = {});
