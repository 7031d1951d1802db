// The free-slot bits against the plain search of the pool, through random spawns and deaths.
#include "shared/slot_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {
struct Record {
    bool alive = false;
};
} // namespace

// Drives two equal arrays through the same events: pool is served by the free-slot bits, mirror by
// the plain search. Both must name the same index, or both find nothing, at every spawn.
TEST(SlotPool, FreeSlotBitsChooseAsTheSearch) {
    // 130: a last word only partly used.
    std::array<Record, 130> pool{};
    std::array<Record, 130> mirror{};
    FreeSlots<130> free;
    std::uint64_t state = 5;
    for (int step = 0; step < 20000; ++step) {
        // The unsigned product wraps at 64 bits, which is well defined, and the fixed start makes
        // every run alike. The shift below keeps the upper 31 bits, as the low bits of such a
        // generator repeat after short periods.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto roll = std::size_t(state >> 33);
        // About two steps in three spawn and one frees, so the pool fills up and the full case
        // gets tested too.
        if (roll % 3 != 0) {
            Record* expected = FindFreeSlot(mirror);
            Record* taken = free.Take(pool);
            ASSERT_EQ(taken == nullptr, expected == nullptr) << step;
            if (taken != nullptr) {
                ASSERT_EQ(taken - pool.data(), expected - mirror.data()) << step;
                taken->alive = expected->alive = true;
            }
        } else {
            // The roll is a multiple of 3 here; 396 gives 132, then slot 2. The slot may already
            // be free, so marking a free slot again must do no harm.
            const std::size_t i = (roll / 3) % pool.size();
            pool[i].alive = mirror[i].alive = false;
            free.Mark(i, false);
        }
        // The flags are cleared by hand, so Reset has to bring the bits back to all free to match.
        if (step % 5000 == 4999) {
            for (Record& r : pool) {
                r.alive = false;
            }
            mirror = pool;
            free.Reset();
        }
    }
}

// The steps build on each other in one pool, so their order matters: killing slot 69 only means
// something after the spawn that took it.
TEST(SlotPool, SpawnTakesTheHighestFreeSlotAndEveryChangeKeepsTheBitsInStep) {
    SlotPool<Record, 70> pool; // a last word only partly used
    EXPECT_TRUE(pool.Agrees());
    // Each step: what it does, then the slot the next spawn must take (-1: the pool is full).
    struct Step {
        const char* what;
        void (*act)(SlotPool<Record, 70>&);
        int next;
    };
    const Step steps[] = {
        {"nothing yet", [](SlotPool<Record, 70>&) {}, 69},
        {"one spawn", [](SlotPool<Record, 70>& p) { p.Spawn(); }, 68},
        {"the top one killed", [](SlotPool<Record, 70>& p) { p.Kill(69); }, 69},
        {"the top one back by SetAlive", [](SlotPool<Record, 70>& p) { p.SetAlive(69, true); }, 68},
        {"every slot taken",
         [](SlotPool<Record, 70>& p) {
             // Spawn returns null once no slot is free, which ends the loop.
             while (p.Spawn() != nullptr) {
             }
         },
         -1},
        {"slot 3 dies by SetAlive", [](SlotPool<Record, 70>& p) { p.SetAlive(3, false); }, 3},
        {"all killed", [](SlotPool<Record, 70>& p) { p.KillAll(); }, 69},
    };
    for (const Step& step : steps) {
        step.act(pool);
        EXPECT_TRUE(pool.Agrees()) << step.what;
        // The trial spawn runs on a copy, so it takes no slot from the pool that the next step
        // works on. The index is the distance from the copy's own first record.
        SlotPool<Record, 70> copy = pool;
        Record* next = copy.Spawn();
        EXPECT_EQ(next == nullptr ? -1 : int(next - &copy[0]), step.next) << step.what;
        if (next != nullptr) {
            EXPECT_TRUE(next->alive) << step.what;
            EXPECT_TRUE(copy.Agrees()) << step.what;
        }
    }
}
