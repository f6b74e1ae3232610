/*
 * Holds the newest mixed sound in a ring of floats and the newest clip starts in a queue. Open
 * sizes the ring from the mixer's rate and clears earlier data, Deliver overwrites the oldest
 * samples once the ring is full, and Recorded puts them back in order.
 */
#include "platform/audio/RecordingOutput.h"

#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {

RecordingOutput::RecordingOutput(float keepSeconds, std::size_t keepStarts)
    : keepSeconds_(std::max(keepSeconds, 0.0f)), keepStarts_(keepStarts) {}

bool RecordingOutput::Open(Mixer& mixer) {
    // Two floats per frame: 10 s at 48000 Hz makes 960000.
    capacity_ = 2 * static_cast<std::size_t>(std::ceil(keepSeconds_ * static_cast<float>(mixer.SampleRate())));
    Clear();
    return true;
}

void RecordingOutput::Deliver(const float* stereo, std::size_t frames) {
    framesDelivered_ += static_cast<long long>(frames);
    // Must precede any use of `stereo`, which is null when no sound is kept; the frames still
    // count.
    if (capacity_ == 0) return;
    std::size_t count = 2 * frames;
    // Only the newest capacity_ samples can stay.
    if (count > capacity_) {
        stereo += count - capacity_;
        count = capacity_;
    }
    const std::size_t filling = std::min(count, capacity_ - ring_.size());
    ring_.insert(ring_.end(), stereo, stereo + filling);
    stereo += filling;
    count -= filling;
    while (count > 0) {
        // With capacity 8, next_ 6 and 4 samples left, 2 land at index 6 and 2 at index 0, leaving
        // next_ at 2.
        const std::size_t run = std::min(count, capacity_ - next_);
        std::copy_n(stereo, run, ring_.begin() + static_cast<std::ptrdiff_t>(next_));
        stereo += run;
        count -= run;
        next_ = next_ + run == capacity_ ? 0 : next_ + run;
    }
}

void RecordingOutput::ClipStarted(const ClipStart& start) {
    started_.push_back(start);
    if (started_.size() > keepStarts_) started_.pop_front();
}

std::vector<float> RecordingOutput::Recorded() const {
    // In a full ring next_ marks the oldest sample; until then it is 0 and the second part is
    // empty.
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
