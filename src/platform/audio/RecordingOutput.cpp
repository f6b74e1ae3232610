#include "platform/audio/RecordingOutput.h"

#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

RecordingOutput::RecordingOutput(float keepSeconds, std::size_t keepStarts)
    : keepSeconds_(std::max(keepSeconds, 0.0f)), keepStarts_(keepStarts) {}

bool RecordingOutput::Open(Mixer& mixer) {
    capacity_ = 2 * static_cast<std::size_t>(std::ceil(keepSeconds_ * static_cast<float>(mixer.SampleRate())));
    Clear();
    return true;
}

void RecordingOutput::Deliver(const float* stereo, std::size_t frames) {
    framesDelivered_ += static_cast<long long>(frames);
    if (capacity_ == 0) return;
    for (std::size_t i = 0; i < 2 * frames; ++i) {
        if (ring_.size() < capacity_) {
            ring_.push_back(stereo[i]);
            continue;
        }
        ring_[next_] = stereo[i];
        next_ = (next_ + 1) % capacity_;
    }
}

void RecordingOutput::ClipStarted(const ClipStart& start) {
    started_.push_back(start);
    if (started_.size() > keepStarts_) started_.pop_front();
}

std::vector<float> RecordingOutput::Recorded() const {
    std::vector<float> ordered(ring_.begin() + static_cast<std::ptrdiff_t>(next_), ring_.end());
    ordered.insert(ordered.end(), ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(next_));
    return ordered;
}

bool RecordingOutput::WasStarted(const std::string& clip) const {
    return std::any_of(started_.begin(), started_.end(), [&](const ClipStart& start) { return start.clip == clip; });
}

void RecordingOutput::Clear() {
    ring_.clear();
    next_ = 0;
    framesDelivered_ = 0;
    started_.clear();
}

} // namespace platform
