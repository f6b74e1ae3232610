#pragma once
// The page's sound: OpenAL over the browser's Web Audio. The page has no audio thread, so the front end tops up
// a short queue of mixed blocks once a frame. A browser keeps the sound off until the player first touches the
// page; the game plays silently until then.

#include "platform/audio/AudioOutput.h"

#include <array>
#include <cstdint>
#include <vector>

class WebAudioOutput : public platform::AudioOutput {
public:
    static constexpr int kBuffers = 4;
    static constexpr int kBufferFrames = 1024; // about 21 ms at 48 kHz; four keep about 85 ms queued

    WebAudioOutput() = default;
    ~WebAudioOutput() override { Close(); }
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    bool Open(platform::Mixer& mixer) override;
    void Close() override;

    // Mixes into every block the browser has played since the last call and queues it again.
    void TopUp();
    // Silence while the page is hidden; the queue starts again on the first TopUp after.
    void Suspend(bool suspended);

    // The output now open, if any.
    static WebAudioOutput* Current() { return open_; }

private:
    void Queue(unsigned buffer);

    static inline WebAudioOutput* open_ = nullptr;
    platform::Mixer* mixer_ = nullptr;
    void* device_ = nullptr;  // ALCdevice
    void* context_ = nullptr; // ALCcontext
    unsigned source_ = 0;
    std::array<unsigned, kBuffers> buffers_{};
    int sampleRate_ = 48000;
    std::vector<float> mixed_ = std::vector<float>(2 * kBufferFrames);
    std::vector<std::int16_t> samples_ = std::vector<std::int16_t>(2 * kBufferFrames);
};

// Installs the output in the running Runtime's audio system (which records silently when it cannot open).
void InstallWebAudio();
