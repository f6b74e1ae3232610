/*
 * Joins the mixer to its output and, for a pushed output, turns each frame's time into sample
 * frames. SetOutput falls back to a recording output, so the other methods find one in place.
 * EndFrame leaves an output that pulls for itself alone.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/audio/RecordingOutput.h"

#include <cmath>

namespace platform {

namespace {
constexpr std::size_t kBlockFrames = 1024;
} // namespace

AudioSystem::AudioSystem() : block_(2 * kBlockFrames) {
    SetOutput(std::make_unique<RecordingOutput>());
}

AudioSystem::~AudioSystem() {
    if (output_) output_->Close();
}

AudioSystem* AudioSystem::Find() {
    return Runtime::Exists() ? Runtime::Current().FindSystem<AudioSystem>() : nullptr;
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    // The old output lets go of the mixer before the next one opens on it.
    if (output_) output_->Close();
    output_.reset();
    recording_ = nullptr;
    if (!output || !output->Open(mixer_)) {
        if (output) Log::Warning("No audio device: sound is recorded silently");
        output = std::make_unique<RecordingOutput>();
        output->Open(mixer_);
    }
    recording_ = dynamic_cast<RecordingOutput*>(output.get());
    output_ = std::move(output);
    framesOwed_ = 0.0;
}

bool AudioSystem::Audible() const {
    return output_ && output_->WantsSound();
}

void AudioSystem::EndFrame() {
    if (!output_->PushedEachFrame()) return;
    // At 48000 Hz a delta of 0.0101 s owes 484.8 frames: 484 are mixed now and 0.8 carries over,
    // so rounding does not build up into drift.
    framesOwed_ += static_cast<double>(Clock::current->frameDelta) * mixer_.SampleRate();
    auto frames = static_cast<std::size_t>(std::floor(framesOwed_));
    framesOwed_ -= static_cast<double>(frames);
    if (!output_->WantsSound()) {
        mixer_.Advance(frames);
        output_->Deliver(nullptr, frames);
        return;
    }
    while (frames > 0) {
        // 2500 frames go out as 1024, 1024 and 452, because block_ holds no more than
        // kBlockFrames.
        const std::size_t block = std::min(frames, kBlockFrames);
        mixer_.Mix(block_.data(), block);
        output_->Deliver(block_.data(), block);
        frames -= block;
    }
}

} // namespace platform
