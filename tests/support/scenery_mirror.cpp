// scenery_mirror.cpp -- the mirror generator: state plus a fixed odd step, mixed on output.
#include "support/scenery_mirror.h"

namespace test {

int MirrorRandom::Random(int n) {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return int(z % (std::uint64_t(n) + 1));
}

} // namespace test
