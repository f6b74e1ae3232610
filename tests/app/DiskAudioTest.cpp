// The real device path, end to end: SDL's "disk" driver plays into a file in real time, so the game's pickup
// clip must show up in that file when it was played, after silence.

#include "app/DesktopAudio.h"
#include "content/Clips.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 48000;
constexpr double kWindowSeconds = 0.005;
constexpr double kTolerance = 0.1; // a few device buffers, and the driver's pacing on a busy machine

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { previous_ ? setenv(name_, previous_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

std::vector<float> ReadSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        samples.push_back(sample);
    return samples;
}

// The start of the first short window whose loudness stands above silence, in seconds from the file's start.
std::optional<double> Onset(const std::vector<float>& stereo) {
    const auto window = static_cast<std::size_t>(kWindowSeconds * kRate) * 2;
    for (std::size_t start = 0; start + window <= stereo.size(); start += window) {
        double energy = 0.0;
        for (std::size_t i = start; i < start + window; ++i)
            energy += static_cast<double>(stereo[i]) * stereo[i];
        if (std::sqrt(energy / static_cast<double>(window)) > 0.01) return static_cast<double>(start / 2) / kRate;
    }
    return std::nullopt;
}

// Frames at the wall clock's pace for `seconds`.
void RunFor(Runtime& runtime, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        runtime.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
}

TEST(DiskAudio, ThePickupClipReachesTheDeviceFileAtThePickupsTime) {
    // Named after the process, so test runs side by side never write or remove each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("frimblo_disk_audio_test_" + std::to_string(getpid()) + ".raw");
    std::filesystem::remove(file);
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
    const GameClips clips = GameClips::Make();
    double played = 0.0, total = 0.0, writtenAtPlay = 0.0;
    {
        RuntimeOptions options;
        options.fixedFrameDelta.reset();
        Runtime runtime(std::move(options));
        // 480 frames are 10 ms exactly, the pace at which the disk driver writes its buffers.
        InstallDesktopAudio({.bufferFrames = 480, .acceptFileDriver = true});
        const auto opened = Clock::now();
        if (!Log::Captured().empty() && Log::HasCaptured(LogLevel::Warning, "No audio device"))
            GTEST_SKIP() << "SDL has no disk audio driver here";
        ASSERT_EQ(AudioSystem::Find()->Recording(), nullptr) << "sound goes to the device, not the recorder";
        auto& source = GameObject::Create("EffectsSource").AddComponent<AudioSource>();
        RunFor(runtime, 0.4);
        played = std::chrono::duration<double>(Clock::now() - opened).count();
        writtenAtPlay = static_cast<double>(std::filesystem::file_size(file)) / (2 * sizeof(float)) / kRate;
        source.PlayOneShot(clips.stackAdd);
        RunFor(runtime, 0.5);
        total = std::chrono::duration<double>(Clock::now() - opened).count();
    } // closes the device, and with it the file
    const std::vector<float> samples = ReadSamples(file);
    std::filesystem::remove(file);
    const double recorded = static_cast<double>(samples.size() / 2) / kRate;
    ASSERT_GT(recorded, 0.5 * total) << "the device played at about the wall clock's pace";
    const std::optional<double> onset = Onset(samples);
    ASSERT_TRUE(onset) << "the clip's energy is in the file";
    // On a busy machine the driver's pace drifts from the wall clock's, so the file itself is the clock: the clip
    // starts no earlier than what was written when it played, and within a few buffers of it.
    EXPECT_GT(writtenAtPlay, 0.5 * played) << "silence was written before the pickup";
    EXPECT_GE(*onset, writtenAtPlay - kWindowSeconds) << "the clip is not heard before it played";
    EXPECT_LE(*onset, writtenAtPlay + kTolerance) << "and starts when the pickup played";
}

} // namespace
