#include "platform/audio/AudioClip.h"

#include <stdexcept>

namespace platform {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    if (channels_ != 1 && channels_ != 2)
        throw std::invalid_argument("audio clip \"" + name_ + "\": " + std::to_string(channels_) + " channels");
    if (sampleRate_ <= 0)
        throw std::invalid_argument("audio clip \"" + name_ + "\": sample rate " + std::to_string(sampleRate_));
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
        throw std::invalid_argument("audio clip \"" + name_ + "\": samples do not fill whole frames");
}

} // namespace platform
