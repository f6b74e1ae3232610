#include "content/Clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kRate = 11025;

std::size_t FramesFor(float seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

// A plucked string: a sine with a quick attack and an exponential decay.
void AddPluck(std::vector<float>& out, float startSeconds, float frequency, float seconds, float gain) {
    const std::size_t start = FramesFor(startSeconds);
    const std::size_t length = FramesFor(seconds);
    if (out.size() < start + length) out.resize(start + length, 0.0f);
    for (std::size_t i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float envelope = std::min(1.0f, t * 200.0f) * std::exp(-t * 6.0f / seconds);
        out[start + i] += gain * envelope * std::sin(2.0f * std::numbers::pi_v<float> * frequency * t);
    }
}

// Filtered noise from a fixed seed: a sizzle, a swish or a crowd's murmur.
void AddNoise(std::vector<float>& out, float seconds, float gain, float smoothing, float decay) {
    const std::size_t length = FramesFor(seconds);
    if (out.size() < length) out.resize(length, 0.0f);
    std::uint32_t state = 0x9e3779b9u;
    float filtered = 0.0f;
    for (std::size_t i = 0; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        const float white = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        filtered += (white - filtered) * smoothing;
        const float t = static_cast<float>(i) / kRate;
        out[i] += gain * filtered * std::exp(-t * decay);
    }
}

AudioClipRef Notes(std::string name, std::initializer_list<float> frequencies, float spacing, float noteSeconds) {
    std::vector<float> samples;
    float at = 0.0f;
    for (float frequency : frequencies) {
        AddPluck(samples, at, frequency, noteSeconds, 0.5f);
        at += spacing;
    }
    return MakeClip(std::move(name), kRate, 1, std::move(samples));
}

AudioClipRef Noise(std::string name, float seconds, float smoothing, float decay) {
    std::vector<float> samples;
    AddNoise(samples, seconds, 0.6f, smoothing, decay);
    return MakeClip(std::move(name), kRate, 1, std::move(samples));
}

} // namespace

GameClips GameClips::Make() {
    GameClips c;
    c.stackAdd = Notes("stackAdd", {880.0f}, 0.0f, 0.12f);
    c.levelComplete = Notes("levelComplete", {523.3f, 659.3f, 784.0f, 1046.5f}, 0.1f, 0.3f);
    c.levelFail = Notes("levelFail", {392.0f, 311.1f, 261.6f}, 0.15f, 0.35f);
    c.music = Notes("music", {261.6f, 329.6f, 392.0f, 329.6f, 293.7f, 349.2f, 440.0f, 349.2f}, 0.25f, 0.3f);
    c.chewing = Noise("chewing", 0.15f, 0.08f, 20.0f);
    c.crowd = Noise("crowd", 0.8f, 0.05f, 2.0f);
    c.pass = Notes("pass", {659.3f, 987.8f}, 0.05f, 0.12f);
    c.fry = Noise("fry", 0.4f, 0.9f, 4.0f);
    c.thief = Notes("thief", {220.0f, 207.7f}, 0.08f, 0.15f);
    c.special = Notes("special", {784.0f, 987.8f, 1174.7f, 1568.0f}, 0.06f, 0.2f);
    c.reward = Notes("reward", {1046.5f, 1318.5f}, 0.08f, 0.2f);
    c.addCash = Notes("addCash", {1318.5f, 1760.0f}, 0.04f, 0.1f);
    c.knifeCut = Noise("knifeCut", 0.12f, 0.6f, 30.0f);
    return c;
}
