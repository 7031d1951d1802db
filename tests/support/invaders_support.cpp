// invaders_support.cpp -- helpers for the invader and enemy-bullet tests.
#include "support/invaders_support.h"

#include "frame/frame.h"
#include "invaders/invaders.h"
#include "kit/random.h"
#include "shared/game_record.h"

#include <sstream>

namespace test {

std::uint64_t RawDraw(std::uint64_t seed, int index) {
    // The generator steps its state by a fixed odd number and mixes the state on output.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * std::uint64_t(index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int DrawsTaken(std::uint64_t seed) {
    const std::uint64_t next = kit::NextRandom();
    for (int i = 0; i < 1000000; ++i) {
        if (RawDraw(seed, i) == next) {
            return i;
        }
    }
    return -1;
}

std::uint64_t FindSeed(const std::function<bool(std::uint64_t)>& test) {
    for (std::uint64_t s = 1;; ++s) {
        if (test(RawDraw(s, 0))) {
            return s;
        }
    }
}

std::vector<std::string> Lines(const std::string& trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

void ResetGameTest::SetUp() {
    dir = std::make_unique<GameDir>();
    session = std::make_unique<KitSession>(*dir, nullptr, Seed);
    // The reset first saves the game that is ending; start every test from a clean record.
    score = 0;
    Level = 0;
    ResetGame();
    Reseed(Seed);
}

void ResetGameTest::TearDown() {
    session.reset();
    dir.reset();
}

void ResetGameTest::Reseed(std::uint64_t s) {
    seed = s;
    kit::SeedRandom(s);
}

} // namespace test
