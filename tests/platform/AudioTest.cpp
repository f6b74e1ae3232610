/*
 * Tests sound from the mixer up to the audio source component. The mixer tests pull interleaved
 * stereo blocks straight from a mixer at 1000 Hz, where one frame is a millisecond, and compare
 * samples. The source tests run the runtime instead: each of its frames delivers 800 sound frames
 * to a recording output, which keeps the samples and notes which clips started. The rest cover
 * clips made on first use, mixing on a second thread, the recorder's ring and the fallback when an
 * output can't open.
 */
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingOutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace platform {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::FloatEq;

// A mono clip of one repeated value makes the expected sum at a given frame easy to work out. The
// default rate matches the tests' 1000 Hz mixers, so at pitch 1 one clip frame is one output
// frame.
AudioClipRef Constant(std::string name, float value, std::size_t frames, int sampleRate = 1000) {
    return MakeClip(std::move(name), sampleRate, 1, std::vector<float>(frames, value));
}

std::vector<float> MixFrames(Mixer& mixer, std::size_t frames) {
    // Two floats per frame, left then right, so frame n starts at index 2 * n.
    std::vector<float> out(2 * frames);
    mixer.Mix(out.data(), frames);
    return out;
}

// Output frames mixed until the voice has finished.
int FramesUntilFinished(Mixer& mixer, Mixer::VoiceId voice) {
    // Mixing one frame at a time gives an exact count. The cap of 10000 keeps a voice that never
    // finishes from hanging the test.
    int frames = 0;
    float out[2];
    while (mixer.State(voice).playing && frames < 10000) {
        mixer.Mix(out, 1);
        ++frames;
    }
    return frames;
}

TEST(MixerTest, SumsThePlayingVoicesAndClipsTheSum) {
    struct Case {
        float a, b, expected;
    };
    // The second and third pairs sum to 1.3 and -1.5, so they check the clipping at both ends.
    for (const Case c : {Case{0.3f, 0.5f, 0.8f}, Case{0.7f, 0.6f, 1.0f}, Case{-0.8f, -0.7f, -1.0f}}) {
        Mixer mixer(1000);
        const Mixer::VoiceId first = mixer.CreateVoice();
        const Mixer::VoiceId second = mixer.CreateVoice();
        mixer.Start(first, Constant("a", c.a, 100), {});
        mixer.Start(second, Constant("b", c.b, 100), {});
        EXPECT_THAT(MixFrames(mixer, 50), Each(FloatEq(c.expected))) << c.a << " + " << c.b;
    }
}

TEST(MixerTest, MonoGoesToBothChannelsStereoKeepsItsOwnAndVolumeScales) {
    Mixer mixer(1000);
    const Mixer::VoiceId mono = mixer.CreateVoice();
    const Mixer::VoiceId stereo = mixer.CreateVoice();
    mixer.Start(mono, Constant("mono", 0.4f, 10), {.volume = 0.5f});
    mixer.Start(stereo, MakeClip("stereo", 1000, 2, {0.1f, -0.3f, 0.1f, -0.3f}), {});
    // The mono voice adds 0.4 * 0.5 = 0.2 to both channels. With the stereo clip that makes 0.2 +
    // 0.1 = 0.3 on the left and 0.2 - 0.3 = -0.1 on the right.
    EXPECT_THAT(MixFrames(mixer, 2), ElementsAre(FloatEq(0.3f), FloatEq(-0.1f), FloatEq(0.3f), FloatEq(-0.1f)));
}

// Five pieces through one gate in one frame: one voice a little louder than one copy, not five summed copies;
// once mixing has begun, the same clip starts a voice of its own again.
TEST(MixerTest, OneShotsOfOneClipBeforeAnyMixingLayerIntoOneVoice) {
    Mixer mixer(1000);
    const Mixer::VoiceId source = mixer.CreateVoice();
    const AudioClipRef pass = Constant("pass", 0.2f, 100);
    for (int i = 0; i < 5; ++i)
        mixer.PlayOneShot(source, pass, 1.0f);
    EXPECT_EQ(mixer.PlayingVoiceCount(), 1);
    const std::vector<float> layered = MixFrames(mixer, 10);
    EXPECT_GT(layered.front(), 0.2f);
    // The layered voice may reach 1.6 times one copy, 0.32 here, where five summed copies would
    // give 1.0. The small addition allows for float rounding.
    EXPECT_LE(layered.front(), 0.2f * 1.6f + 1e-6f);
    mixer.PlayOneShot(source, pass, 1.0f);
    mixer.PlayOneShot(source, Constant("other", 0.1f, 100), 1.0f);
    // Ten of the first voice's 100 frames have been mixed, so it still plays beside the new copy
    // of its clip and the other clip.
    EXPECT_EQ(mixer.PlayingVoiceCount(), 3);
}

// The voice steps through the clip by clipRate / 1000 * pitch samples per output frame. At 2000 Hz
// and pitch 2 that is 4, so 100 clip frames last 25; at 500 Hz and pitch 1 it is 0.5, so they last
// 200.
TEST(MixerTest, PitchAndTheClipsSampleRateSetHowLongItPlays) {
    struct Case {
        int clipRate;
        float pitch;
        int frames; // at the mixer's 1000 Hz, for a clip of 100 frames
    };
    for (const Case c : {Case{1000, 1.0f, 100}, Case{1000, 2.0f, 50}, Case{1000, 0.5f, 200}, Case{500, 1.0f, 200},
                         Case{2000, 2.0f, 25}}) {
        Mixer mixer(1000);
        const Mixer::VoiceId voice = mixer.CreateVoice();
        mixer.Start(voice, Constant("beep", 0.5f, 100, c.clipRate), {.pitch = c.pitch});
        EXPECT_EQ(FramesUntilFinished(mixer, voice), c.frames) << c.clipRate << " Hz at pitch " << c.pitch;
    }
}

TEST(MixerTest, SlowedClipIsInterpolatedBetweenItsSamples) {
    Mixer mixer(1000);
    const Mixer::VoiceId voice = mixer.CreateVoice();
    // Half pitch moves the position by half a sample per frame, so odd frames fall midway between
    // two samples: frame 1 is (0.0 + 0.2) / 2 = 0.1.
    mixer.Start(voice, MakeClip("ramp", 1000, 1, {0.0f, 0.2f, 0.4f, 0.6f}), {.pitch = 0.5f});
    const std::vector<float> out = MixFrames(mixer, 6);
    const std::vector<float> left = {out[0], out[2], out[4], out[6], out[8], out[10]};
    EXPECT_THAT(left,
                ElementsAre(FloatEq(0.0f), FloatEq(0.1f), FloatEq(0.2f), FloatEq(0.3f), FloatEq(0.4f), FloatEq(0.5f)));
}

TEST(MixerTest, LoopingVoiceWrapsAndAStoppedOneIsSilent) {
    Mixer mixer(1000);
    const Mixer::VoiceId voice = mixer.CreateVoice();
    mixer.Start(voice, Constant("hum", 0.25f, 10), {.loop = true});
    EXPECT_THAT(MixFrames(mixer, 35), Each(FloatEq(0.25f)));
    EXPECT_TRUE(mixer.State(voice).playing);
    // 35 frames are three rounds of the 10-frame clip and 5 frames more, and the position is
    // reported within the current round: 5 ms.
    EXPECT_NEAR(mixer.State(voice).seconds, 0.005f, 1e-6f);

    mixer.Stop(voice);
    EXPECT_THAT(MixFrames(mixer, 10), Each(FloatEq(0.0f)));
    EXPECT_FALSE(mixer.State(voice).playing);
    EXPECT_FLOAT_EQ(mixer.State(voice).seconds, 0.0f);
}

// Unheard voices skip their samples: they still end, wrap and stand where mixing would have left them.
TEST(MixerTest, AdvanceLeavesVoicesWhereMixingWould) {
    struct Case {
        float pitch;
        bool loop;
        std::size_t frames;
    };
    // The cases cover a stop inside the clip, a stop exactly at its end, and running past it
    // (0.459375 * 30 = 13.8 frames). The looping ones wrap several times: 2.5 * 33 = 82.5 frames
    // leaves the voice at 2.5. Pitch 0 never moves, so its voice must still count as playing.
    for (const Case c : {Case{1.0f, false, 7}, Case{1.0f, false, 10}, Case{0.459375f, false, 30},
                         Case{0.459375f, true, 95}, Case{2.5f, true, 33}, Case{0.0f, false, 50}}) {
        // Two mixers get the same voice, and one mixes while the other skips. The mixed one serves
        // as the reference, so no positions are written out here.
        Mixer mixed(1000), advanced(1000);
        const AudioClipRef clip = Constant("hum", 0.25f, 10);
        const Mixer::VoiceId a = mixed.CreateVoice(), b = advanced.CreateVoice();
        mixed.Start(a, clip, {.pitch = c.pitch, .loop = c.loop});
        advanced.Start(b, clip, {.pitch = c.pitch, .loop = c.loop});
        MixFrames(mixed, c.frames);
        advanced.Advance(c.frames);
        EXPECT_EQ(advanced.State(b).playing, mixed.State(a).playing) << c.pitch << " " << c.frames;
        EXPECT_NEAR(advanced.State(b).seconds, mixed.State(a).seconds, 1e-6f) << c.pitch << " " << c.frames;
    }
}

TEST(AudioClipTest, AClipMadeOnFirstUseKnowsItsLengthAndIsMadeOnce) {
    int made = 0;
    // The length of 4 frames is given up front, which lets the clip answer for its length without
    // calling the maker.
    const auto clip = std::make_shared<const AudioClip>("later", 1000, 1, 4, [&made] {
        ++made;
        return std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f};
    });
    EXPECT_EQ(clip->Frames(), 4u);
    EXPECT_EQ(made, 0);
    Mixer mixer(1000);
    const Mixer::VoiceId voice = mixer.CreateVoice();
    mixer.Start(voice, clip, {});
    mixer.Advance(2); // unheard: nothing needs making
    EXPECT_EQ(made, 0);
    // The two skipped frames still moved the voice, so the first sound heard is the third sample.
    // This is where the maker runs, and asking for the samples afterwards must reuse its result.
    EXPECT_THAT(MixFrames(mixer, 1), ElementsAre(FloatEq(0.3f), FloatEq(0.3f)));
    EXPECT_THAT(clip->Samples(), ElementsAre(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(made, 1);

    Log::ClearCaptured();
    // The maker returns 1 of the 3 promised samples. The rest is filled with silence so that the
    // length already given out stays true, and the mismatch is logged.
    const auto shortOne =
        std::make_shared<const AudioClip>("short", 1000, 1, 3, [] { return std::vector<float>{1.0f}; });
    EXPECT_THAT(shortOne->Samples(), ElementsAre(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Error, "made 1 samples, promised 3"));
}

TEST(MixerTest, OutOfRangeSettingsAreKeptSafe) {
    struct Case {
        float pitch, volume, keptPitch, keptVolume;
    };
    // Pitch is held within 0 to 3 and volume within 0 to 1. NaN becomes 0 for both, which needs
    // its own case because comparisons with NaN are false.
    for (const Case c : {Case{-2.0f, 2.0f, 0.0f, 1.0f}, Case{NAN, NAN, 0.0f, 0.0f}, Case{9.0f, -1.0f, 3.0f, 0.0f}}) {
        const Mixer::VoiceSettings kept = Mixer::Kept({c.pitch, c.volume, false});
        EXPECT_FLOAT_EQ(kept.pitch, c.keptPitch);
        EXPECT_FLOAT_EQ(kept.volume, c.keptVolume);
    }
    Mixer mixer(1000);
    // No voice has been created, so the id is unknown. The two clips fail because three channels
    // aren't supported and because three samples don't divide into stereo frames.
    EXPECT_THROW(mixer.Stop(3), std::out_of_range);
    EXPECT_THROW(MakeClip("bad", 1000, 3, {0.0f, 0.0f, 0.0f}), std::invalid_argument);
    EXPECT_THROW(MakeClip("bad", 1000, 2, {0.0f, 0.0f, 0.0f}), std::invalid_argument);
}

TEST(MixerTest, AudioThreadCanMixWhileTheMainThreadChangesVoices) {
    Mixer mixer(1000);
    const AudioClipRef clip = Constant("tick", 0.9f, 64);
    std::atomic<bool> done{false};
    // The device thread just raises this flag, and the main thread checks it after the join.
    std::atomic<bool> outOfRange{false};
    std::thread device([&] {
        std::vector<float> block(2 * 32);
        while (!done) {
            mixer.Mix(block.data(), 32);
            // The condition is written as a negated range check so that a NaN sample also counts
            // as out of range.
            for (float sample : block)
                if (!(sample >= -1.0f && sample <= 1.0f)) outOfRange = true;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const Mixer::VoiceId voice = mixer.CreateVoice();
        mixer.Start(voice, clip, {.pitch = 1.5f});
        mixer.PlayOneShot(voice, clip, 0.5f);
        // A third of the voices are released while they may be sounding, a third are stopped, and
        // the rest are left to run out, so the mixing thread meets voices in different stages.
        if (i % 3 == 0) mixer.ReleaseVoice(voice);
        if (i % 3 == 1) mixer.Stop(voice);
    }
    // The flag has to be set before the join, or the device loop would never end. The join comes
    // before the locals that the thread refers to go out of scope.
    done = true;
    device.join();
    EXPECT_FALSE(outOfRange);
}

// The runtime comes first because the audio system is looked up once it exists. The recording
// reference names the output found at setup, so a test that sets another output has to ask the
// system for the new one.
struct AudioSourceTest : ::testing::Test {
    Runtime runtime;
    AudioSystem& audio = *AudioSystem::Find();
    RecordingOutput& recording = *audio.Recording();
    AudioSource& effects = GameObject::Create("Effects").AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PauseAndResumeKeepThePosition) {
    effects.SetClip(Constant("s_music", 0.1f, 48000, 48000));
    effects.Play();
    runtime.RunFrames(30);
    EXPECT_TRUE(effects.IsPlaying());
    EXPECT_NEAR(effects.PlaybackTime(), 0.5f, 1e-3f);

    effects.Pause();
    runtime.RunFrames(30);
    EXPECT_FALSE(effects.IsPlaying());
    EXPECT_TRUE(effects.IsPaused());
    EXPECT_NEAR(effects.PlaybackTime(), 0.5f, 1e-3f);

    effects.UnPause();
    runtime.RunFrames(15);
    EXPECT_NEAR(effects.PlaybackTime(), 0.75f, 1e-3f);
    // Half a second of sound, half a second of silence, a quarter of sound.
    const std::vector<float> recorded = recording.Recorded();
    // 75 frames of 800 make 60000 stereo frames, so silence is delivered during the pause too. The
    // probes at 10000, 30000 and 50000 fall inside the three stretches, which meet at 24000 and
    // 48000.
    ASSERT_EQ(recorded.size(), 2u * 60000u);
    EXPECT_FLOAT_EQ(recorded[2 * 10000], 0.1f);
    EXPECT_FLOAT_EQ(recorded[2 * 30000], 0.0f);
    EXPECT_FLOAT_EQ(recorded[2 * 50000], 0.1f);
}

TEST_F(AudioSourceTest, AnOutputKeepingNoSoundMovesTheVoicesOnAllTheSame) {
    // Zero seconds of storage: the output still has to take its 800 frames per runtime frame,
    // count them and note the clips started.
    audio.SetOutput(std::make_unique<RecordingOutput>(0.0f));
    RecordingOutput& silent = *audio.Recording();
    effects.SetClip(Constant("s_pass", 0.2f, 24000, 48000)); // half a second
    effects.SetPitch(2.0f);
    effects.Play();
    runtime.RunFrames(7);
    // Playback time is measured in the clip, not on the clock, so 7 frames at pitch 2 give 14/60
    // s. The half-second clip then ends after 15 frames, between the checks at 14 and 16.
    EXPECT_NEAR(effects.PlaybackTime(), 14.0f / 60.0f, 1e-3f);
    runtime.RunFrames(7);
    EXPECT_TRUE(effects.IsPlaying());
    runtime.RunFrames(2);
    EXPECT_FALSE(effects.IsPlaying());
    EXPECT_TRUE(silent.Recorded().empty());
    EXPECT_EQ(silent.FramesDelivered(), 16 * 800);
    EXPECT_TRUE(silent.WasStarted("s_pass"));
}

TEST_F(AudioSourceTest, PitchTwoPlaysTheClipInHalfTheTime) {
    effects.SetClip(Constant("s_pass", 0.2f, 24000, 48000)); // half a second
    effects.SetPitch(2.0f);
    effects.Play();
    runtime.RunFrames(14);
    EXPECT_TRUE(effects.IsPlaying());
    runtime.RunFrames(2); // 16 frames: 0.267 s
    EXPECT_FALSE(effects.IsPlaying());
}

TEST_F(AudioSourceTest, RecordingOutputSeesWhatWasMixedAndWhichClipsStarted) {
    // 4800 frames last 0.1 s, exactly the six runtime frames of this test, so the music sounds to
    // the last recorded frame.
    AudioSource& music = GameObject::Create("Music").AddComponent<AudioSource>(Constant("s_music", 0.5f, 4800, 48000));
    effects.SetClip(Constant("s_stackAdd", 0.25f, 1200, 48000)); // 25 ms
    music.Play();
    runtime.RunFrames(3);
    effects.Play();
    effects.Play(); // a new effect cuts the one playing and starts it over
    runtime.RunFrames(3);

    EXPECT_EQ(recording.FramesDelivered(), 4800);
    const std::vector<float> recorded = recording.Recorded();
    EXPECT_FLOAT_EQ(recorded[2 * 100], 0.5f);
    // The effect covers frames 2400 to 3599. One copy over the music gives 0.5 + 0.25 = 0.75,
    // where a second copy left playing would give 1.0.
    EXPECT_FLOAT_EQ(recorded[2 * 2500], 0.75f);
    EXPECT_FLOAT_EQ(recorded[2 * 4799 + 1], 0.5f);
    // Both effect starts are listed, although the first was cut before it was mixed.
    ASSERT_EQ(recording.Started().size(), 3u);
    EXPECT_EQ(recording.Started()[0].clip, "s_music");
    EXPECT_EQ(recording.Started()[0].source, "Music");
    EXPECT_EQ(recording.Started()[1].clip, "s_stackAdd");
    EXPECT_NEAR(recording.Started()[1].time, 3.0 / 60.0, 1e-6);
}

TEST_F(AudioSourceTest, StopEndsTheClipAndItsOneShotsAndDeactivationStops) {
    effects.SetClip(Constant("s_music", 0.1f, 48000, 48000));
    effects.Play();
    effects.PlayOneShot(Constant("s_pass", 0.3f, 48000, 48000));
    runtime.Frame();
    effects.Stop();
    runtime.RunFrames(2);
    EXPECT_FALSE(effects.IsPlaying());
    EXPECT_FLOAT_EQ(effects.PlaybackTime(), 0.0f);
    const std::vector<float> recorded = recording.Recorded();
    // Clip and one-shot sound together first, 0.1 + 0.3. Both last a full second, so silence at
    // the end means that stopping reached the one-shot as well.
    EXPECT_FLOAT_EQ(recorded[0], 0.4f);
    EXPECT_FLOAT_EQ(recorded.back(), 0.0f);

    effects.Play();
    effects.gameObject().SetActive(false);
    EXPECT_FALSE(effects.IsPlaying());
    // Playing on an inactive object is refused with a warning and isn't remembered. The later
    // activation starts the sound because of the flag set before it.
    effects.Play();
    EXPECT_FALSE(effects.IsPlaying());
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Warning, "is inactive"));

    effects.playOnEnable = true;
    effects.gameObject().SetActive(true);
    EXPECT_TRUE(effects.IsPlaying());
}

// Delivered at once, frame by frame, or in pieces that fill the ring, wrap it or pass its end.
TEST(RecordingOutputTest, KeepsOnlyTheLastSecondsInOrder) {
    Mixer mixer(1000);
    std::vector<float> ramp;
    for (int i = 0; i < 11; ++i)
        ramp.insert(ramp.end(), {float(i), -float(i)});
    // Each size delivers the same 11 frames, so the result must not depend on how they were cut.
    // Size 11 is longer than the 4-frame ring, and 3 gives pieces of 3, 3, 3 and 2, whose last one
    // is shortened so as not to read past the ramp.
    for (std::size_t chunk : {11u, 1u, 3u, 5u, 6u}) {
        RecordingOutput output(0.004f); // 4 frames
        output.Open(mixer);
        for (std::size_t frame = 0; frame < 11; frame += chunk)
            output.Deliver(ramp.data() + 2 * frame, std::min<std::size_t>(chunk, 11 - frame));
        EXPECT_THAT(output.Recorded(), ElementsAre(7, -7, 8, -8, 9, -9, 10, -10)) << "pieces of " << chunk;
        EXPECT_EQ(output.FramesDelivered(), 11);
    }
}

TEST(AudioSystemTest, OutputThatCannotOpenIsReplacedByRecording) {
    // Stands for a machine without a sound device: opening fails, and the system has to put a
    // recording output in its place rather than be left with none.
    struct NoDevice : AudioOutput {
        bool Open(Mixer&) override { return false; }
        void Close() override {}
    };
    Runtime runtime;
    AudioSystem& audio = *AudioSystem::Find();
    audio.SetOutput(std::make_unique<NoDevice>());
    EXPECT_NE(audio.Recording(), nullptr);
    EXPECT_TRUE(Log::HasCaptured(LogLevel::Warning, "No audio device"));
}

} // namespace
} // namespace platform
