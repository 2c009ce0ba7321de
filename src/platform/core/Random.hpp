#pragma once
// The one seeded random generator of the game. Same seed, same sequence, on every machine.
#include <cstdint>

namespace ch {

class Random final {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Uniform float in the closed range [min, max].
    static float Range(float min, float max);
    // Uniform integer in the half-open range [min, max); min when max <= min.
    static int Range(int min, int max);
    static float Value();  // [0, 1]
};

}  // namespace ch
