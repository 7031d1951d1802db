// The generator's own fixed-seed random numbers: the same seed gives the same art every build.
#pragma once
#include <cstdint>

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state(seed) {}
    // Next 64 random bits (splitmix64).
    std::uint64_t Next() {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform double in [0, 1).
    double Unit() {
        return double(Next() >> 11) * (1.0 / 9007199254740992.0);
    }
    // Uniform double in [lo, hi).
    double Range(double lo, double hi) {
        return lo + (hi - lo) * Unit();
    }
    // Uniform integer in [0, n).
    int Below(int n) {
        return int(Next() % std::uint64_t(n));
    }

  private:
    std::uint64_t state;
};
