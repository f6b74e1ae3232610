/*
 * Plays the mixer's output through one OpenAL source that circulates four buffers. Open builds the
 * device, context, source and buffers, fills each buffer through Queue and starts the source;
 * after that TopUp has to be called regularly, since it is what refills played buffers. The frame
 * loop finds the output through open_. A null context_ means closed, and TopUp and Suspend then do
 * nothing.
 */
#include "app/web/WebAudio.h"

#include "platform/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace platform;

namespace {

// clang-format off
EM_JS(void, ResumeAudioOnGestures, (), {
    // Browsers count a finished tap, not its start, as the gesture that may start sound.
    const resume = () => {
        if (typeof AL === "undefined" || !AL.currentCtx) return;
        const audio = AL.currentCtx.audioCtx;
        if (audio && audio.state === "suspended") audio.resume();
    };
    ["touchend", "pointerup", "mousedown", "keydown"].forEach(name => document.addEventListener(name, resume));
});
// clang-format on

std::int16_t ToSample(float value) {
    // Without the clamp, a loud 1.5 would become 49151 and overflow 16 bits; with it the result
    // stays within -32767 to 32767.
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

bool WebAudioOutput::Open(Mixer& mixer) {
    Close();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Info("Audio device: the browser has no Web Audio");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Info("Audio device: no OpenAL context");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    // Stored only once both exist, so a failed Open leaves Close nothing to release.
    device_ = device;
    context_ = context;
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    sampleRate_ = rate > 0 ? rate : 48000;
    mixer_ = &mixer;
    // Set before the buffers are filled, because Queue mixes at once.
    mixer.SetSampleRate(sampleRate_);
    alGenSources(1, &source_);
    alGenBuffers(kBuffers, buffers_.data());
    for (unsigned buffer : buffers_)
        Queue(buffer);
    alSourcePlay(source_);
    ResumeAudioOnGestures();
    open_ = this;
    return true;
}

void WebAudioOutput::Close() {
    if (open_ == this) open_ = nullptr;
    if (!context_) return;
    // The source goes before its buffers, as OpenAL refuses to delete a buffer still attached to
    // one, and both go while the context is current.
    alSourceStop(source_);
    alDeleteSources(1, &source_);
    alDeleteBuffers(kBuffers, buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = nullptr;
    device_ = nullptr;
    mixer_ = nullptr;
}

void WebAudioOutput::Queue(unsigned buffer) {
    mixer_->Mix(mixed_.data(), kBufferFrames);
    std::transform(mixed_.begin(), mixed_.end(), samples_.begin(), ToSample);
    // The size is in bytes: 2048 samples make 4096. OpenAL copies them, so one samples_ serves all
    // the buffers.
    alBufferData(buffer, AL_FORMAT_STEREO16, samples_.data(), static_cast<ALsizei>(samples_.size() * 2), sampleRate_);
    alSourceQueueBuffers(source_, 1, &buffer);
}

void WebAudioOutput::TopUp() {
    if (!context_) return;
    ALint played = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &played);
    for (ALint i = 0; i < played; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        Queue(buffer);
    }
    // After a gap (a hidden page, a long frame) the source has run dry and stopped.
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // Playing a source that already plays would restart its queue, hence the test.
    if (state != AL_PLAYING) alSourcePlay(source_);
}

void WebAudioOutput::Suspend(bool suspended) {
    if (!context_) return;
    if (suspended)
        alSourcePause(source_);
    else
        alSourcePlay(source_);
}

void InstallWebAudio() {
    AudioSystem* audio = AudioSystem::Find();
    if (!audio) return Log::Error("No audio system to install the audio device in");
    audio->SetOutput(std::make_unique<WebAudioOutput>());
}
