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

TEST(SlotPool, FreeSlotBitsChooseAsTheSearch) {
    // 130: a last word only partly used.
    std::array<Record, 130> pool{};
    std::array<Record, 130> mirror{};
    FreeSlots<130> free;
    std::uint64_t state = 5;
    for (int step = 0; step < 20000; ++step) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto roll = std::size_t(state >> 33);
        if (roll % 3 != 0) {
            Record* expected = FindFreeSlot(mirror);
            Record* taken = free.Take(pool);
            ASSERT_EQ(taken == nullptr, expected == nullptr) << step;
            if (taken != nullptr) {
                ASSERT_EQ(taken - pool.data(), expected - mirror.data()) << step;
                taken->alive = expected->alive = true;
            }
        } else {
            const std::size_t i = (roll / 3) % pool.size();
            pool[i].alive = mirror[i].alive = false;
            free.Mark(i, false);
        }
        if (step % 5000 == 4999) {
            for (Record& r : pool) {
                r.alive = false;
            }
            mirror = pool;
            free.Reset();
        }
    }
}
