#pragma once
// The mixer and its output for the running game. Headless (the default) the output is a RecordingOutput, fed at
// the end of every frame with that frame's time of mixed sound; a front end installs its device output instead,
// which pulls from the mixer on its own thread.

#include "platform/RuntimeSystem.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

#include <memory>
#include <vector>

namespace platform {

class RecordingOutput;

class AudioSystem : public RuntimeSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    static AudioSystem* Find();

    Mixer& mixer() { return mixer_; }
    AudioOutput& output() { return *output_; }
    // The output when it is the recording one, else null.
    RecordingOutput* Recording() const { return recording_; }
    // Whether the output makes sound of what is mixed.
    bool Audible() const;
    // Closes the current output and opens `output`; one that cannot open is replaced by a recording output,
    // with a warning.
    void SetOutput(std::unique_ptr<AudioOutput> output);

    void NoteStarted(const ClipStart& start) { output_->ClipStarted(start); }
    void EndFrame() override;

private:
    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_; // closed before the mixer goes away
    RecordingOutput* recording_ = nullptr;
    std::vector<float> block_;
    double framesOwed_ = 0.0; // the fraction of a frame not yet mixed
};

} // namespace platform
