/*
 * Draws all numbers from one shared engine with a fixed default seed, so an unseeded run repeats
 * too.
 */
#include "platform/Random.h"

namespace platform {
namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 gen(0x4c6f6e67u);
    return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Gen().seed(seed);
}
std::mt19937_64& Random::Engine() {
    return Gen();
}

int Random::Range(int min, int maxExclusive) {
    // Returns without drawing, so the engine's sequence does not advance.
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the -1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    return d(Gen());
}

float Random::Range(float min, float maxInclusive) {
    if (maxInclusive <= min) return min;
    // 24 random bits give every float step in [0, 1] including both ends.
    uint64_t bits = Gen()() >> 40;
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (maxInclusive - min) * t;
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

}  // namespace platform
