#include "content/Clips.h"

#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kRate = 22050;
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kPeak = 0.9f;          // headroom left for the mixer's sum
constexpr float kEdgeSeconds = 0.004f; // fades that keep a clip's ends free of clicks

std::size_t FramesFor(float seconds) {
    return static_cast<std::size_t>(std::max(seconds, 0.0f) * kRate);
}

float SecondsAt(std::size_t frame) {
    return static_cast<float>(frame) / kRate;
}

// A fixed-seed generator: the same clip every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// A two-pole band-pass (state-variable filter) whose centre may move sample by sample.
class BandPass {
public:
    explicit BandPass(float resonance) : damping_(1.0f / resonance) {}
    float Next(float in, float centreHz) {
        const float f = 2.0f * std::sin(std::numbers::pi_v<float> * std::min(centreHz, kRate / 6.0f) / kRate);
        low_ += f * band_;
        const float high = in - low_ - damping_ * band_;
        band_ += f * high;
        return band_;
    }

private:
    float damping_;
    float low_ = 0.0f, band_ = 0.0f;
};

struct Buffer {
    std::vector<float> samples;
    bool dry = false; // only the length is wanted: the sounds below just reach as far as they would

    float& At(std::size_t frame) {
        if (samples.size() <= frame) samples.resize(frame + 1, 0.0f);
        return samples[frame];
    }
    // A dry run's stand-in for `length` frames of sound from `first` on; says whether it stood in.
    bool Dry(std::size_t first, std::size_t length) {
        if (!dry) return false;
        if (length > 0) At(first + length - 1);
        return true;
    }
};

float Envelope(float t, float attack, float decayRate) {
    return std::min(1.0f, t / attack) * std::exp(-t * decayRate);
}

// A plucked string: a burst of noise through a delay line that averages itself away.
void Pluck(Buffer& out, float start, float frequency, float seconds, float gain, std::uint32_t seed) {
    const std::size_t first = FramesFor(start);
    const std::size_t length = FramesFor(seconds);
    if (out.Dry(first, length)) return;
    Noise noise(seed);
    std::vector<float> line(std::max<std::size_t>(2, static_cast<std::size_t>(kRate / frequency)));
    for (float& s : line)
        s = noise.Next();
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t at = i % line.size();
        const float value = line[at];
        line[at] = 0.996f * 0.5f * (value + line[(at + 1) % line.size()]);
        const float fade = std::min(1.0f, static_cast<float>(length - i) / static_cast<float>(FramesFor(0.03f)));
        out.At(first + i) += gain * value * fade;
    }
}

// A bell: a few inharmonic partials, the higher ones dying first.
void Bell(Buffer& out, float start, float frequency, float seconds, float gain) {
    static constexpr float kPartials[][2] = {{1.0f, 1.0f}, {2.76f, 0.45f}, {5.4f, 0.2f}};
    const std::size_t first = FramesFor(start);
    if (out.Dry(first, FramesFor(seconds))) return;
    for (std::size_t i = 0; i < FramesFor(seconds); ++i) {
        const float t = SecondsAt(i);
        float sum = 0.0f;
        for (const auto& [ratio, level] : kPartials)
            sum += level * Envelope(t, 0.002f, ratio * 4.0f / seconds) * std::sin(kTau * frequency * ratio * t);
        out.At(first + i) += gain * sum;
    }
}

// A soft square-ish tone (a few odd harmonics) with a short release.
void Tone(Buffer& out, float start, float frequency, float seconds, float gain, float vibrato = 0.0f) {
    const std::size_t first = FramesFor(start);
    const std::size_t length = FramesFor(seconds);
    if (out.Dry(first, length)) return;
    float phase = 0.0f;
    for (std::size_t i = 0; i < length; ++i) {
        const float t = SecondsAt(i);
        phase += kTau * frequency * (1.0f + vibrato * std::sin(kTau * 6.0f * t)) / kRate;
        const float wave = std::sin(phase) + std::sin(3.0f * phase) / 6.0f + std::sin(5.0f * phase) / 15.0f;
        const float release = std::min(1.0f, static_cast<float>(length - i) / static_cast<float>(FramesFor(0.04f)));
        out.At(first + i) += gain * wave * Envelope(t, 0.005f, 1.5f / seconds) * release;
    }
}

// A pitch glide, for blips.
void Glide(Buffer& out, float start, float fromHz, float toHz, float seconds, float gain) {
    const std::size_t first = FramesFor(start);
    const std::size_t length = FramesFor(seconds);
    if (out.Dry(first, length)) return;
    float phase = 0.0f;
    for (std::size_t i = 0; i < length; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(length);
        phase += kTau * (fromHz + (toHz - fromHz) * progress) / kRate;
        out.At(first + i) += gain * std::sin(phase) * std::sin(std::numbers::pi_v<float> * progress);
    }
}

struct NoiseShape {
    float seconds;
    float gain;
    float fromHz, toHz; // the band's centre at the start and at the end
    float resonance;
    float attack, decay;
    std::uint32_t seed;
};

void FilteredNoise(Buffer& out, float start, const NoiseShape& shape) {
    const std::size_t first = FramesFor(start);
    const std::size_t length = FramesFor(shape.seconds);
    if (out.Dry(first, length)) return;
    Noise noise(shape.seed);
    BandPass filter(shape.resonance);
    for (std::size_t i = 0; i < length; ++i) {
        const float progress = static_cast<float>(i) / static_cast<float>(length);
        const float centre = shape.fromHz * std::pow(shape.toHz / shape.fromHz, progress);
        const float value = filter.Next(noise.Next(), centre);
        out.At(first + i) += shape.gain * value * Envelope(SecondsAt(i), shape.attack, shape.decay);
    }
}

// Scaled under the peak and faded at both ends, so every clip starts and ends at silence.
std::vector<float> Finished(Buffer&& buffer) {
    std::vector<float>& s = buffer.samples;
    float peak = 0.0f;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    const float scale = peak > kPeak ? kPeak / peak : 1.0f;
    const std::size_t edge = std::min(FramesFor(kEdgeSeconds), s.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::size_t fromEdge = std::min(i, s.size() - 1 - i);
        const float fade = fromEdge < edge ? static_cast<float>(fromEdge) / static_cast<float>(edge) : 1.0f;
        s[i] *= scale * fade;
    }
    return std::move(s);
}

void Stack(Buffer& b) {
    Pluck(b, 0.0f, 659.3f, 0.22f, 0.8f, 11);
}

void Sizzle(Buffer& b) {
    FilteredNoise(b, 0.0f, {0.45f, 0.5f, 5000.0f, 4200.0f, 1.2f, 0.04f, 2.0f, 21});
    Noise crackle(22);
    for (std::size_t i = 0; i < b.samples.size(); ++i)
        if (crackle.Next() > 0.995f) b.At(i) += 0.5f * crackle.Next();
}

void Whoosh(Buffer& b) {
    FilteredNoise(b, 0.0f, {0.4f, 1.4f, 300.0f, 2500.0f, 2.5f, 0.18f, 9.0f, 31});
}

void Chimes(Buffer& b) {
    const float notes[] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};
    for (int i = 0; i < 4; ++i)
        Bell(b, 0.07f * static_cast<float>(i), notes[i], 0.45f, 0.3f);
}

void Special(Buffer& b) {
    const float notes[] = {784.0f, 987.8f, 1174.7f, 1568.0f};
    for (int i = 0; i < 4; ++i)
        Bell(b, 0.05f * static_cast<float>(i), notes[i], 0.3f, 0.3f);
}

// Many voices: noise in the band of shouting, rising and falling in waves, with a few "hey"s on top.
void Cheer(Buffer& b) {
    FilteredNoise(b, 0.0f, {0.9f, 1.2f, 900.0f, 1300.0f, 0.8f, 0.25f, 1.5f, 41});
    for (std::size_t i = 0; i < b.samples.size(); ++i)
        b.samples[i] *= 0.75f + 0.25f * std::sin(kTau * 7.0f * SecondsAt(i));
    const float heys[][2] = {{0.12f, 420.0f}, {0.2f, 510.0f}, {0.31f, 460.0f}};
    for (const auto& [at, hz] : heys)
        Glide(b, at, hz * 1.1f, hz, 0.16f, 0.12f);
}

// Three muffled bites.
void Chewing(Buffer& b) {
    for (int bite = 0; bite < 3; ++bite)
        FilteredNoise(b, 0.13f * static_cast<float>(bite),
                      {0.1f, 1.6f, 350.0f, 250.0f, 1.5f, 0.01f, 35.0f, 51u + static_cast<std::uint32_t>(bite)});
}

void Jingle(Buffer& b) {
    const float notes[] = {523.3f, 659.3f, 784.0f};
    for (int i = 0; i < 3; ++i)
        Tone(b, 0.1f * static_cast<float>(i), notes[i], 0.16f, 0.3f);
    for (float hz : {523.3f, 659.3f, 784.0f, 1046.5f})
        Tone(b, 0.3f, hz, 0.5f, 0.2f);
}

void FailSting(Buffer& b) {
    const float notes[] = {392.0f, 370.0f, 349.2f};
    for (int i = 0; i < 3; ++i)
        Tone(b, 0.14f * static_cast<float>(i), notes[i], 0.16f, 0.35f);
    Tone(b, 0.42f, 329.6f, 0.45f, 0.4f, 0.01f);
}

// Coins landing one after another: pairs of high pings.
void Coins(Buffer& b) {
    const float lands[] = {0.0f, 0.06f, 0.13f, 0.19f};
    for (float at : lands) {
        Bell(b, at, 1975.5f, 0.15f, 0.2f);
        Bell(b, at + 0.02f, 2637.0f, 0.13f, 0.15f);
    }
}

void KnifeCut(Buffer& b) {
    FilteredNoise(b, 0.0f, {0.14f, 1.2f, 6000.0f, 3000.0f, 1.0f, 0.003f, 28.0f, 61});
    Glide(b, 0.0f, 2200.0f, 1800.0f, 0.03f, 0.3f);
}

void PassBlip(Buffer& b) {
    Glide(b, 0.0f, 660.0f, 1320.0f, 0.09f, 0.5f);
}

// A single coin's tick: two bright pings close together.
void CashTick(Buffer& b) {
    Bell(b, 0.0f, 2637.0f, 0.09f, 0.3f);
    Bell(b, 0.025f, 3520.0f, 0.08f, 0.22f);
}

// A piece dropping into the stall's basket, then the till's bell.
void ShopDrop(Buffer& b) {
    Glide(b, 0.0f, 420.0f, 180.0f, 0.09f, 0.6f);
    FilteredNoise(b, 0.0f, {0.06f, 0.5f, 900.0f, 500.0f, 1.5f, 0.002f, 40.0f, 91});
    Bell(b, 0.07f, 1568.0f, 0.25f, 0.25f);
}

// The pointer clacking to a stop, then coins spilling upwards.
void StopClack(Buffer& b) {
    FilteredNoise(b, 0.0f, {0.05f, 1.4f, 1800.0f, 1200.0f, 2.0f, 0.001f, 60.0f, 101});
    const float notes[] = {1318.5f, 1760.0f, 2349.3f, 2637.0f};
    for (int i = 0; i < 4; ++i)
        Bell(b, 0.05f + 0.06f * static_cast<float>(i), notes[i], 0.2f, 0.22f);
}

// Confetti cannons: a soft pop each side and sparkles falling.
void ConfettiPop(Buffer& b) {
    FilteredNoise(b, 0.0f, {0.12f, 1.2f, 1400.0f, 300.0f, 1.2f, 0.002f, 30.0f, 111});
    FilteredNoise(b, 0.06f, {0.12f, 1.0f, 1600.0f, 350.0f, 1.2f, 0.002f, 30.0f, 112});
    const float sparkles[] = {3136.0f, 2793.8f, 2637.0f, 2349.3f, 2093.0f};
    for (int i = 0; i < 5; ++i)
        Bell(b, 0.12f + 0.05f * static_cast<float>(i), sparkles[i], 0.18f, 0.12f);
}

// Four bars at 150 beats a minute. Every note ends before the loop does, so the loop's seam is silent.
void Music(Buffer& b) {
    constexpr float kBeat = 0.4f;
    constexpr int kBeats = 16;
    b.At(FramesFor(kBeat * kBeats) - 1) = 0.0f;
    const float bass[] = {130.8f, 110.0f, 87.3f, 98.0f}; // C, A, F, G
    const float melody[] = {523.3f, 659.3f, 784.0f, 659.3f, 587.3f, 659.3f, 523.3f, 440.0f,
                            440.0f, 523.3f, 698.5f, 659.3f, 587.3f, 493.9f, 587.3f, 0.0f};
    for (int bar = 0; bar < 4; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            const float at = kBeat * static_cast<float>(4 * bar + beat);
            Tone(b, at, bass[bar], kBeat * 0.9f, 0.25f);
            FilteredNoise(b, at + kBeat / 2, {0.05f, 0.25f, 8000.0f, 8000.0f, 1.0f, 0.001f, 60.0f, 71});
            if (const float hz = melody[4 * bar + beat]; hz > 0.0f)
                Pluck(b, at, hz, kBeat * 0.95f, 0.3f, 81u + static_cast<std::uint32_t>(beat));
        }
    }
    b.samples.resize(FramesFor(kBeat * kBeats));
}

using Recipe = void (*)(Buffer&);

// Made on first use: a session nobody hears needs only each clip's length, which a dry run of its recipe gives
// without the arithmetic.
AudioClipRef Lazy(std::string name, Recipe recipe) {
    Buffer dry;
    dry.dry = true;
    recipe(dry);
    return std::make_shared<const AudioClip>(std::move(name), kRate, 1, dry.samples.size(), [recipe] {
        Buffer b;
        recipe(b);
        return Finished(std::move(b));
    });
}

GameClips Synthesize() {
    GameClips c;
    c.stackAdd = Lazy("stackAdd", Stack);
    c.levelComplete = Lazy("levelComplete", Jingle);
    c.levelFail = Lazy("levelFail", FailSting);
    c.music = Lazy("music", Music);
    c.chewing = Lazy("chewing", Chewing);
    c.crowd = Lazy("crowd", Cheer);
    c.pass = Lazy("pass", PassBlip);
    c.fry = Lazy("fry", Sizzle);
    c.thief = Lazy("thief", Whoosh);
    c.special = Lazy("special", Special);
    c.reward = Lazy("reward", Chimes);
    c.addCash = Lazy("addCash", Coins);
    c.knifeCut = Lazy("knifeCut", KnifeCut);
    c.cashBill = Lazy("cashBill", CashTick);
    c.shop = Lazy("shop", ShopDrop);
    c.stopPointer = Lazy("stopPointer", StopClack);
    c.celebration = Lazy("celebration", ConfettiPop);
    return c;
}

} // namespace

// Clips never change once made, so every scene load of the process shares one set.
GameClips GameClips::Make() {
    static const GameClips clips = Synthesize();
    // Where they are heard they are made now, not on first play in the middle of a run.
    if (const AudioSystem* audio = AudioSystem::Find(); !audio || audio->Audible())
        for (const AudioClipRef& clip : clips.All())
            clip->Prepare();
    return clips;
}

std::vector<AudioClipRef> GameClips::All() const {
    return {stackAdd, levelComplete, levelFail, music,    chewing,  crowd, pass,        fry,        thief,
            special,  reward,        addCash,   knifeCut, cashBill, shop,  stopPointer, celebration};
}
