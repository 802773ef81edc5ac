#pragma once
// The one uniform generator of the program: u in [0, 1), reseeded from the clock
// when Log In ends and after every star field load. Tests seed it.
#include <cstdint>
#include "core/numeric.h"

namespace zelt {

class RandomSource {
public:
    static Real Uniform();               // 0 <= u < 1, 64 random bits
    static void Seed(uint64_t seed);
    static void ReseedFromClock();       // ignored while a test holds the seed fixed
    static void HoldSeed(bool hold);     // tests: keep the seed across reseeds
};

}  // namespace zelt
