#include "platform/core/Random.hpp"

namespace ch {
namespace {
// xoshiro128** seeded through splitmix64: small, fast and identical everywhere (unlike std:: distributions).
struct Gen {
    uint64_t seed = 1;
    uint32_t s[4]{};
    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    void Seed(uint64_t v) {
        seed = v;
        uint64_t x = v;
        uint64_t a = SplitMix(x), b = SplitMix(x);
        s[0] = uint32_t(a);
        s[1] = uint32_t(a >> 32);
        s[2] = uint32_t(b);
        s[3] = uint32_t(b >> 32);
        if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
    }
    static uint32_t Rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }
    uint32_t Next() {
        uint32_t result = Rotl(s[1] * 5, 7) * 9;
        uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
    Gen() { Seed(1); }
};
Gen& G() {
    static Gen g;
    return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { G().Seed(seed); }
uint64_t Random::CurrentSeed() { return G().seed; }
float Random::Value() { return static_cast<float>(G().Next() >> 8) / static_cast<float>((1u << 24) - 1); }
float Random::Range(float min, float max) { return min + (max - min) * Value(); }
int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(G().Next()) * span) >> 32));
}

}  // namespace ch
