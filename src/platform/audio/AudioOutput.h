#pragma once
// Where the mixer's sound goes. Two kinds:
// - a device (the desktop front end's audio callback) pulls blocks itself: Open keeps the mixer and starts a
//   callback that calls mixer.Mix(buffer, frames) on the device's own thread; Close stops that callback and
//   returns only when it can no longer run, so the mixer may then go away;
// - a frame-pushed output (PushedEachFrame true) is handed each frame's worth of mixed sound on the main thread
//   through Deliver: the silent recording output of headless runs.
// Every call below comes from the main thread.

#include <cstddef>
#include <string>

namespace platform {

class Mixer;

// One clip starting on a source, for the recording output's log.
struct ClipStart {
    std::string clip{};
    std::string source{}; // the source's object name
    double time = 0.0;    // game time
    float pitch = 1.0f;
    float volume = 1.0f;
    bool oneShot = false;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // False when it could not open (no device): the audio system then records instead.
    virtual bool Open(Mixer& mixer) = 0;
    virtual void Close() = 0;

    virtual bool PushedEachFrame() const { return false; }
    // False for a pushed output that keeps no sound: the mixer only moves its voices on, and Deliver gets null.
    virtual bool WantsSound() const { return true; }
    virtual void Deliver(const float* /*stereo*/, std::size_t /*frames*/) {}
    virtual void ClipStarted(const ClipStart& /*start*/) {}
};

} // namespace platform
