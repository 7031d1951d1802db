// tests/support/invaders_support.h: shared helpers for the invader and enemy-bullet tests: a
// session with the game reset, and a reference copy of the random generator to tell which numbers
// the game drew.
#pragma once

#include "support/kit_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {

// The index-th raw output (0 = first) of the generator seeded with seed.
std::uint64_t RawDraw(std::uint64_t seed, int index);
// How many numbers the game has drawn since the generator was seeded with seed. Takes one
// number itself, so call it once, at the end of what is being checked.
int DrawsTaken(std::uint64_t seed);
// The first seed from 1 on whose first raw output satisfies the test.
std::uint64_t FindSeed(const std::function<bool(std::uint64_t firstDraw)>& test);

// The lines of a trace, one string each.
std::vector<std::string> Lines(const std::string& trace);

// A headless kit in a scratch folder, the game reset (on the title, pools empty, Level 0) and the
// generator seeded with Seed.
class ResetGameTest : public ::testing::Test {
  protected:
    static constexpr std::uint64_t Seed = 4242;
    void SetUp() override;
    void TearDown() override;
    // Reseeds the generator; DrawsTaken then counts from here.
    void Reseed(std::uint64_t seed);
    std::uint64_t seed = Seed;
    std::unique_ptr<GameDir> dir;
    std::unique_ptr<KitSession> session;
};

class InvaderTest : public ResetGameTest {};
class EnemyBulletTest : public ResetGameTest {};

} // namespace test
