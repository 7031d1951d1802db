// tests/support/scenery_mirror.h: a second copy of the game's random generator, written from its
// published formula, so a test can say which numbers the game must have drawn and in what order.
#pragma once

#include <cstdint>

namespace test {

class MirrorRandom {
  public:
    explicit MirrorRandom(std::uint64_t seed) : state_(seed) {}
    // A whole number in 0..n, exactly as the game's generator gives it from the same seed.
    int Random(int n);

  private:
    std::uint64_t state_;
};

} // namespace test
