// The game's one source of randomness; seedable so runs and tests repeat.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
  public:
    static void Seed(uint64_t seed);
    // Integer in [min, maxExclusive); returns min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Float in [min, maxInclusive].
    static float Range(float min, float maxInclusive);
    // Float in [0, 1].
    static float Value();
    static std::mt19937_64& Engine();
};

}  // namespace platform
