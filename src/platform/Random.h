#pragma once
// The one seeded random generator of the runtime. The mapping from raw bits to ranges is our own, so a seed
// gives the same numbers with every standard library.

#include <cstdint>
#include <random>

namespace platform {

class RandomSource {
public:
    explicit RandomSource(std::uint32_t seed = 5489u) : engine_(seed) {}
    void Seed(std::uint32_t seed) { engine_.seed(seed); }
    // [low, high); low when the range is empty.
    int Range(int low, int high);
    // [low, high], both ends included.
    float Range(float low, float high);
    float Value() { return Range(0.0f, 1.0f); }

    static RandomSource* current;

private:
    std::mt19937 engine_;
};

class Random {
public:
    static int Range(int low, int high) { return RandomSource::current->Range(low, high); }
    static float Range(float low, float high) { return RandomSource::current->Range(low, high); }
    static float Value() { return RandomSource::current->Value(); }
};

} // namespace platform
