/*
 * Checks a clip's format at construction and fills in the samples of a clip made on demand. Both
 * constructors settle the frame count at once, so the length is known without samples. Prepare
 * runs a stored maker later, and must come before Sample, which reads the buffer as it is.
 */
#include "platform/audio/AudioClip.h"

#include "platform/Log.h"

#include <stdexcept>

namespace platform {

namespace {

void CheckFormat(const std::string& name, int sampleRate, int channels) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("audio clip \"" + name + "\": " + std::to_string(channels) + " channels");
    if (sampleRate <= 0)
        throw std::invalid_argument("audio clip \"" + name + "\": sample rate " + std::to_string(sampleRate));
}

} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    CheckFormat(name_, sampleRate_, channels_);
    // CheckFormat has to run first: zero channels would make this a division by zero. Five stereo
    // samples leave a remainder of 1 and throw.
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
        throw std::invalid_argument("audio clip \"" + name_ + "\": samples do not fill whole frames");
    frames_ = samples_.size() / static_cast<std::size_t>(channels_);
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::size_t frames,
                     std::function<std::vector<float>()> make)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), frames_(frames), make_(std::move(make)) {
    CheckFormat(name_, sampleRate_, channels_);
}

void AudioClip::Prepare() const {
    // A second thread waits here until the samples are complete; if the maker throws, the next
    // call tries again.
    std::call_once(made_, [this] {
        if (!make_) return;
        samples_ = make_();
        // The length was promised and may already be playing: a maker that gives more or less is held to it.
        if (const std::size_t promised = frames_ * static_cast<std::size_t>(channels_); samples_.size() != promised) {
            Log::Error("audio clip \"{}\": made {} samples, promised {}", name_, samples_.size(), promised);
            samples_.resize(promised, 0.0f);
        }
        // Frees whatever the maker captured.
        make_ = nullptr;
    });
}

} // namespace platform
