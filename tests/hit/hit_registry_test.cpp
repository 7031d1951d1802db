// Boxes around points: strict edges, sums of values, absent entries, group sizes.
#include "hit/hit_registry.h"

#include <gtest/gtest.h>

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
