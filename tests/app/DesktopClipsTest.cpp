#include "app/ClipSynth.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

TEST(DesktopClips, EveryClipIsShortAudibleAndWithinRange) {
    platform::Log::ClearCaptured();
    for (std::string_view name : SynthesizedClipNames()) {
        const platform::AudioClipRef clip = SynthesizeClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_GT(clip->Frames(), 0u) << name;
        if (name != "music") {
            EXPECT_LE(clip->LengthSeconds(), 1.0f) << name;
        }
        float peak = 0.0f;
        for (float s : clip->Samples()) {
            ASSERT_TRUE(std::isfinite(s)) << name;
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.05f) << name << " is near silent";
        // Every clip starts and stops at silence: no click when it is cut or ends.
        EXPECT_NEAR(clip->Samples().front(), 0.0f, 0.01f) << name;
        EXPECT_NEAR(clip->Samples().back(), 0.0f, 0.01f) << name;
    }
    // Each clip's length, known before its sound is made, is the length of the sound made.
    EXPECT_FALSE(platform::Log::HasCaptured(platform::LogLevel::Error, "promised"));
}

TEST(DesktopClips, MusicLoopsWithoutAJumpAtTheSeam) {
    const platform::AudioClipRef music = SynthesizeClip("music");
    const std::vector<float>& s = music->Samples();
    EXPECT_GE(music->LengthSeconds(), 4.0f);
    EXPECT_NEAR(s.front(), 0.0f, 0.01f);
    EXPECT_NEAR(s.back(), 0.0f, 0.01f);
    // Nothing still sounds when the loop wraps, so no note is cut off.
    const std::size_t tail = static_cast<std::size_t>(music->SampleRate()) / 50;
    for (std::size_t i = 1; i <= tail; ++i)
        EXPECT_LT(std::fabs(s[s.size() - i]), 0.01f) << "end - " << i;
}

TEST(DesktopClips, UnknownNameIsAClearError) {
    EXPECT_THROW(SynthesizeClip("trumpet"), std::invalid_argument);
    EXPECT_EQ(SynthesizeClip("pass"), SynthesizeClip("pass"));
}

} // namespace
