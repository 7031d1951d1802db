// random.cpp -- the generator: a 64-bit state advanced by a fixed odd step and mixed on output.
#include "kit/random.h"

#include "kit/kit.h"

namespace {
std::uint64_t state = 0;
}

namespace kit {

void SeedRandom(std::uint64_t seed) {
    state = seed;
}

std::uint64_t NextRandom() {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Random(int n) {
    // n + 1 is at least 1 for every n the game passes (n >= 0).
    const auto range = static_cast<std::uint64_t>(n) + 1;
    return static_cast<int>(NextRandom() % range);
}

} // namespace kit
