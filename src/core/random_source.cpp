#include "core/random_source.h"
#include "core/clock_source.h"

namespace zelt {
namespace {

// xoshiro256** with a splitmix64 seeder: fast, and good in the low bits too.
struct Generator {
    uint64_t s[4] = {1, 2, 3, 4};
    bool hold = false;

    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    void Seed(uint64_t seed) {
        for (auto& w : s) w = SplitMix(seed);
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0]; s[3] ^= s[1]; s[1] ^= s[2]; s[0] ^= s[3];
        s[2] ^= t; s[3] = Rotl(s[3], 45);
        return result;
    }
};

Generator& TheGenerator() {
    static Generator g = [] { Generator x; x.Seed(0x5eed); return x; }();
    return g;
}

}  // namespace

Real RandomSource::Uniform() {
    // 64 bits fill the extended significand exactly; the result is below 1.
    return static_cast<Real>(TheGenerator().Next()) * 0x1p-64L;
}

void RandomSource::Seed(uint64_t seed) { TheGenerator().Seed(seed); }

void RandomSource::ReseedFromClock() {
    if (TheGenerator().hold) return;
    TheGenerator().Seed(ClockSource::SeedValue());
}

void RandomSource::HoldSeed(bool hold) { TheGenerator().hold = hold; }

}  // namespace zelt
