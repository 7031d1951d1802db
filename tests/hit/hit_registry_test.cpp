// Boxes around points: strict edges, sums of values, absent entries, group sizes.
#include "hit/hit_registry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <tuple>

TEST(HitRegistry, EntriesOnTheBoxEdgeAreOutside) {
    // Entry at (100, 100); the box is 20 wide and 40 high each way around (x, y).
    const std::tuple<double, double, bool, const char*> cases[] = {
        {100.0, 100.0, false, "at the centre"},
        {119.9, 100.0, false, "just inside on the right"},
        {120.0, 100.0, true, "on the left edge"},
        {80.0, 100.0, true, "on the right edge"},
        {80.1, 100.0, false, "just inside on the left"},
        {100.0, 140.0, true, "on the top edge"},
        {100.0, 60.0, true, "on the bottom edge"},
        {100.0, 139.99, false, "just inside at the top"},
    };
    for (const auto& [x, y, clear, why] : cases) {
        ClearHitRegistry();
        SetEntry(HitGroup::Invaders, 0, 100, 100, true, 0);
        EXPECT_EQ(IsClear(HitGroup::Invaders, x, y, 20, 40), clear) << why;
        EXPECT_EQ(SumOverlaps(HitGroup::Invaders, x, y, 20, 40), 0) << why;
    }
}

TEST(HitRegistry, SumsEveryPresentEntryInsideTheBox) {
    ClearHitRegistry();
    SetEntry(HitGroup::GunShots, 0, 100, 100, true, 3);
    SetEntry(HitGroup::GunShots, 5, 110, 90, true, 4);
    SetEntry(HitGroup::GunShots, 7, 101, 101, false, 50); // absent: ignored
    SetEntry(HitGroup::GunShots, 9, 200, 100, true, 8);   // outside
    EXPECT_EQ(SumOverlaps(HitGroup::GunShots, 100, 100, 20, 40), 7);
    EXPECT_FALSE(IsClear(HitGroup::GunShots, 100, 100, 20, 40));
    // Nothing is consumed: a second invader over the same shot also gets its damage.
    EXPECT_EQ(SumOverlaps(HitGroup::GunShots, 105, 100, 20, 40), 7);
}

TEST(HitRegistry, QueriesLookOnlyAtTheGroupsSize) {
    ClearHitRegistry();
    // The ship's group holds one entry: entry 1 is past its size and never seen.
    SetEntry(HitGroup::PlayerShip, 1, 300, 500, true, 5);
    EXPECT_TRUE(IsClear(HitGroup::PlayerShip, 300, 500, 20, 5));
    SetEntry(HitGroup::PlayerShip, 0, 300, 500, true, 0);
    EXPECT_FALSE(IsClear(HitGroup::PlayerShip, 300, 500, 20, 5));
    EXPECT_EQ(EntryX(HitGroup::PlayerShip, 0), 300);
    EXPECT_EQ(EntryY(HitGroup::PlayerShip, 0), 500);
    // The gun shots' group holds 120 entries.
    SetEntry(HitGroup::GunShots, 119, 10, 10, true, 2);
    SetEntry(HitGroup::GunShots, 120, 10, 10, true, 9);
    EXPECT_EQ(SumOverlaps(HitGroup::GunShots, 10, 10, 5, 5), 2);
}

TEST(HitRegistry, ClearingRemovesEveryEntry) {
    ClearHitRegistry();
    SetEntry(HitGroup::EnemyBullets, 199, 50, 50, true, 1);
    ClearHitRegistry();
    EXPECT_TRUE(IsClear(HitGroup::EnemyBullets, 50, 50, 20, 5));
    EXPECT_EQ(EntryX(HitGroup::EnemyBullets, 199), 0);
}

// The registry against the plain definition: every present slot within the group's size, tested
// one by one. Random publications (inside and far outside the field, appearing, moving, leaving)
// and random boxes, edges included, must give the same answers.
TEST(HitRegistry, AnswersAsTestingEveryPresentEntry) {
    struct Entry {
        int x = 0, y = 0, value = 0;
        bool present = false;
    };
    constexpr int sizes[HitGroups] = {1, 120, 100, 200, 200};
    std::array<std::array<Entry, HitEntries>, HitGroups> model{};
    std::uint64_t state = 99;
    const auto next = [&](int n) { // 0 .. n - 1
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((state >> 33) % std::uint64_t(n));
    };
    const auto coordinate = [&] {
        switch (next(8)) {
        case 0:
            return next(4000) - 2000; // far outside the field
        case 1:
            return 100; // many on one spot
        default:
            return next(900) - 100;
        }
    };
    ClearHitRegistry();
    for (int round = 0; round < 300; ++round) {
        const int g = next(HitGroups);
        const auto group = HitGroup(g);
        for (int k = next(60); k > 0; --k) {
            const int i = next(HitEntries); // past the group's size too
            Entry& e = model[std::size_t(g)][std::size_t(i)];
            e = {coordinate(), coordinate(), next(7) - 2, next(3) != 0};
            SetEntry(group, i, e.x, e.y, e.present, e.value);
        }
        for (int q = 0; q < 40; ++q) {
            const int qg = next(HitGroups);
            // Whole and half coordinates put entries right on the box's edges.
            const double x = coordinate() + 0.5 * next(2);
            const double y = coordinate() + 0.5 * next(2);
            const double hw = next(3) == 0 ? 40 : 20, hh = next(2) == 0 ? 5 : 40;
            int sum = 0;
            bool clear = true;
            for (int i = 0; i < sizes[qg]; ++i) {
                const Entry& e = model[std::size_t(qg)][std::size_t(i)];
                if (e.present && x + hw > e.x && e.x > x - hw && y + hh > e.y && e.y > y - hh) {
                    sum += e.value;
                    clear = false;
                }
            }
            ASSERT_EQ(SumOverlaps(HitGroup(qg), x, y, hw, hh), sum) << round << " " << q;
            ASSERT_EQ(IsClear(HitGroup(qg), x, y, hw, hh), clear) << round << " " << q;
        }
    }
}
