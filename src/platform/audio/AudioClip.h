#pragma once
// A sound in memory: interleaved float PCM, mono or stereo, at its own sample rate. Clips are shared and never
// change once made, so the audio thread can read one while the main thread hands it to another source. A clip
// may be made on first use; its length is known from the start.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    // Throws std::invalid_argument for a channel count other than 1 or 2, a sample rate that is not positive,
    // or samples that do not fill whole frames.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    // A clip of `frames` frames whose samples `make` gives on first use (Prepare or Samples), on whichever thread
    // comes first: a clip nobody hears is never made. Throws as above.
    AudioClip(std::string name, int sampleRate, int channels, std::size_t frames,
              std::function<std::vector<float>()> make);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    std::size_t Frames() const { return frames_; }
    float LengthSeconds() const { return static_cast<float>(Frames()) / static_cast<float>(sampleRate_); }
    // Makes the samples of a clip made on first use, if not yet made.
    void Prepare() const;
    // Of a prepared clip only. Channel 1 of a mono clip reads channel 0.
    float Sample(std::size_t frame, int channel) const {
        return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel % channels_)];
    }
    const std::vector<float>& Samples() const {
        Prepare();
        return samples_;
    }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::size_t frames_ = 0;
    mutable std::once_flag made_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

inline AudioClipRef MakeClip(std::string name, int sampleRate, int channels, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, std::move(samples));
}

} // namespace platform
