#pragma once
// The silent output: keeps the last few seconds of mixed sound (none when told to keep none) and a log of the
// clips that started, for tests and headless runs.

#include "platform/audio/AudioOutput.h"

#include <deque>
#include <vector>

namespace platform {

class RecordingOutput : public AudioOutput {
public:
    explicit RecordingOutput(float keepSeconds = 10.0f, std::size_t keepStarts = 1000);

    bool Open(Mixer& mixer) override;
    void Close() override {}
    bool PushedEachFrame() const override { return true; }
    bool WantsSound() const override { return capacity_ > 0; }
    void Deliver(const float* stereo, std::size_t frames) override;
    void ClipStarted(const ClipStart& start) override;

    // The kept sound, interleaved stereo, oldest frame first.
    std::vector<float> Recorded() const;
    long long FramesDelivered() const { return framesDelivered_; }
    const std::deque<ClipStart>& Started() const { return started_; }
    bool WasStarted(const std::string& clip) const;
    void Clear();

private:
    float keepSeconds_;
    std::size_t keepStarts_;
    std::size_t capacity_ = 0; // floats
    std::vector<float> ring_;  // grows up to capacity_, then wraps at next_
    std::size_t next_ = 0;
    long long framesDelivered_ = 0;
    std::deque<ClipStart> started_;
};

} // namespace platform
