#pragma once
// The seeded random generator of the game: same seed, same sequence, on every machine. Each World
// holds its own (World::Rng); Random draws from the current World's.
#include <cstdint>
#include <string_view>

namespace ch {

// xoshiro128** seeded through splitmix64: small, fast and identical everywhere (unlike std::
// distributions).
class RandomGenerator final {
public:
    RandomGenerator() { Seed(1); }
    void Seed(uint64_t seed);
    uint64_t CurrentSeed() const { return seed_; }
    uint32_t Next();

private:
    uint64_t seed_ = 1;
    uint32_t s_[4]{};
};

class Random final {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Uniform float in the closed range [min, max].
    static float Range(float min, float max);
    // Uniform integer in the half-open range [min, max); min when max <= min.
    static int Range(int min, int max);
    static float Value();  // [0, 1]

    // The seed a scene starts from in a run started with runSeed: the same whatever was played before.
    static uint64_t SceneSeed(uint64_t runSeed, std::string_view scene);
};

}  // namespace ch
