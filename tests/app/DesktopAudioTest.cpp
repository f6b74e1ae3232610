/*
 * Checks what becomes of sound when no real audio device opens: installing falls back to a
 * recording output with a warning, and a direct open fails but leaves the output fit for another
 * try. Each test picks SDL's driver through the environment, so the variable is set before
 * anything opens audio.
 */
#include "app/DesktopAudio.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace platform;

namespace {

int WarningCount() {
    int count = 0;
    for (const LogLine& line : Log::Captured())
        count += line.level == LogLevel::Warning;
    return count;
}

// Overrides SDL_AUDIODRIVER for one scope. The old value is copied into a string because setenv
// may invalidate the pointer getenv returned.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (previous_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
    }

private:
    std::string previous_;
};

// Neither a driver that does not exist nor SDL's stand-in that plays nothing counts as a sound card.
TEST(DesktopAudio, WithoutADeviceSoundIsRecordedWithOneWarning) {
    for (const char* driver : {"no-such-driver", "dummy"}) {
        ScopedAudioDriver scoped(driver);
        // Declared after the override, so it is destroyed before the variable is restored.
        Runtime runtime;
        InstallDesktopAudio();
        AudioSystem& audio = *AudioSystem::Find();
        EXPECT_NE(audio.Recording(), nullptr) << driver;
        // Exactly one on the second pass too, so the first driver's warning must not linger in the
        // captured log.
        EXPECT_EQ(WarningCount(), 1) << driver;
        EXPECT_TRUE(Log::HasCaptured(LogLevel::Warning, "No audio device")) << driver;

        // The fallback still takes each frame's sound.
        runtime.RunFrames(3);
        EXPECT_GT(audio.Recording()->FramesDelivered(), 0) << driver;
    }
}

TEST(DesktopAudio, FailedOpenLeavesTheOutputClosedAndReusable) {
    ScopedAudioDriver scoped("no-such-driver");
    Mixer mixer;
    DesktopAudioOutput output;
    EXPECT_FALSE(output.Open(mixer));
    EXPECT_FALSE(output.IsOpen());
    EXPECT_FALSE(output.Open(mixer));
    output.Close();
    EXPECT_EQ(mixer.SampleRate(), 48000);
}

} // namespace
