// src/kit/random.h: the one random generator of the program, seeded once at start-up.
#pragma once

#include <cstdint>

namespace kit {
void SeedRandom(std::uint64_t seed);
std::uint64_t NextRandom(); // one step of the generator
} // namespace kit
