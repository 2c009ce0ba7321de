/*
 * Turns a seed into a repeatable stream of numbers and shapes its raw 32-bit values into floats
 * and integers. The static calls look up the current World's generator each time, so every draw
 * moves that World's sequence on and the order of draws decides the results.
 */
#include "platform/core/Random.hpp"

#include "platform/core/World.hpp"

namespace ch {
namespace {
// Advances the caller's x as well as returning a mixed value, so two calls in a row give different
// words.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }
RandomGenerator& G() { return World::Current().Rng(); }
}  // namespace

void RandomGenerator::Seed(uint64_t v) {
    seed_ = v;
    uint64_t x = v;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
    // From an all-zero state the shifts and xors would yield zero for ever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomGenerator::Next() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

void Random::Seed(uint64_t seed) { G().Seed(seed); }
uint64_t Random::CurrentSeed() { return G().CurrentSeed(); }
// Keeps the top 24 bits, which a float holds exactly; dividing by the largest such value makes 1
// reachable.
float Random::Value() { return static_cast<float>(G().Next() >> 8) / static_cast<float>((1u << 24) - 1); }
float Random::Range(float min, float max) { return min + (max - min) * Value(); }
int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Scales by multiply and shift: with a span of 6, a draw of 2^31 gives 3. The 64-bit span
    // covers even the full int range.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(G().Next()) * span) >> 32));
}

uint64_t Random::SceneSeed(uint64_t runSeed, std::string_view scene) {
    // FNV-1a of the name, mixed with the run's seed through splitmix64.
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : scene) h = (h ^ c) * 0x100000001b3ULL;
    uint64_t x = runSeed ^ h;
    return SplitMix(x);
}

}  // namespace ch
