// The gun shot pool: flight, publication with damage, the late end after contact, misses, draws.
#include "effects/gun_shots.h"
#include "hit/hit_registry.h"
#include "seams/seams.h"
#include "support/player_session.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// The damage an invader at (300, 440) collects from the gun shots in each of `updates` updates.
std::vector<int> DamageAtInvader(int updates) {
    std::vector<int> damage;
    for (int i = 0; i < updates; ++i) {
        UpdateGunShots();
        damage.push_back(SumOverlaps(HitGroup::GunShots, 300, 440, 20, 40));
    }
    return damage;
}

} // namespace

TEST(GunShots, AShotThatTouchesNothingLeavesInItsSixtiethUpdateAsAMiss) {
    test::PlayerSession game;
    SpawnGunShot(300, 500, 0, 10, 1, true);
    const GunShot& shot = seams::GunShots()[119];
    for (int i = 0; i < 59; ++i) {
        UpdateGunShots();
    }
    EXPECT_TRUE(shot.alive);
    EXPECT_EQ(TakeMisses(), 0);
    UpdateGunShots();
    EXPECT_FALSE(shot.alive);
    EXPECT_EQ(shot.y, -100.0);
    EXPECT_EQ(TakeMisses(), 1);
}

TEST(GunShots, LeavingSidewaysCountsAndFallingBelowDoesNot) {
    // Start, velocity: updates until the shot is gone (0: still there after 40), misses.
    const std::tuple<int, int, int, int, int, int> cases[] = {
        {0, 300, -10, 0, 10, 1},
        {700, 300, 10, 0, 10, 1},
        {300, 790, 0, -10, 0, 0},
        {-99, 300, 0, 0, 0, 0},
    };
    for (const auto& [x, y, vx, up, goneAfter, misses] : cases) {
        test::PlayerSession game;
        SpawnGunShot(x, y, vx, up, 1, false);
        int gone = 0;
        for (int i = 1; i <= 40 && gone == 0; ++i) {
            UpdateGunShots();
            gone = seams::GunShots()[119].alive ? 0 : i;
        }
        EXPECT_EQ(gone, goneAfter) << x << "," << y;
        EXPECT_EQ(TakeMisses(), misses) << x << "," << y;
    }
}

TEST(GunShots, AStoppingShotDealsItsDamageOnceAndEndsOneUpdateLater) {
    test::PlayerSession game;
    test::PlaceInvader(4, 300, 440);
    SpawnGunShot(300, 500, 0, 10, 2, true);
    // y 490 and 480 are outside the box; at 470 it touches; the next update ends it unseen.
    EXPECT_EQ(DamageAtInvader(3), (std::vector<int>{0, 0, 2}));
    const GunShot& shot = seams::GunShots()[119];
    EXPECT_TRUE(shot.alive);
    EXPECT_FALSE(shot.clear);
    EXPECT_EQ(game.Run([] { DrawGunShots(); }), "J data/shot.png 332 502 1.000 0.000000\n");
    EXPECT_EQ(DamageAtInvader(1), (std::vector<int>{0}));
    EXPECT_FALSE(shot.alive);
    EXPECT_EQ(shot.y, 460.0);
    EXPECT_EQ(game.Run([] { DrawGunShots(); }), "");
    EXPECT_EQ(TakeMisses(), 0);
}

TEST(GunShots, APassingShotDamagesInEveryFrameOfOverlap) {
    test::PlayerSession game;
    test::PlaceInvader(0, 300, 440);
    test::PlaceInvader(1, 305, 445); // a second invader does not stop it either
    SpawnGunShot(300, 500, 0, 30, 1, false);
    EXPECT_EQ(DamageAtInvader(5), (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_TRUE(seams::GunShots()[119].clear);
}

TEST(GunShots, ContactTestSeesTheInvadersAtTheTimeOfTheUpdate) {
    test::PlayerSession game;
    SpawnGunShot(300, 500, 0, 10, 3, true);
    UpdateGunShots(); // y 490, nothing there yet
    // An invader published later in the Frame still takes the damage of this Frame's entry.
    test::PlaceInvader(0, 300, 480);
    EXPECT_EQ(SumOverlaps(HitGroup::GunShots, 300, 480, 20, 40), 3);
    EXPECT_TRUE(seams::GunShots()[119].clear);
    UpdateGunShots(); // y 480: touches
    EXPECT_FALSE(seams::GunShots()[119].clear);
}

TEST(GunShots, ThreeShotsTakeTheTopThreeSlotsInSpawnOrder) {
    test::PlayerSession game;
    SpawnGunShot(1, 0, 0, 0, 1, true);
    SpawnGunShot(2, 0, 0, 0, 1, true);
    SpawnGunShot(3, 0, 0, 0, 1, true);
    const auto& pool = seams::GunShots();
    EXPECT_EQ(pool[119].x, 1.0);
    EXPECT_EQ(pool[118].x, 2.0);
    EXPECT_EQ(pool[117].x, 3.0);
    EXPECT_FALSE(pool[116].alive);
}

TEST(GunShots, AFullPoolDropsNewShots) {
    test::PlayerSession game;
    for (int i = 0; i < 120; ++i) {
        SpawnGunShot(i, 0, 0, 0, 1, true);
    }
    SpawnGunShot(500, 0, 0, 0, 1, true);
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(seams::GunShots()[std::size_t(i)].x, 119.0 - i);
    }
}

TEST(GunShots, DrawnTurnedAlongTheirFlight) {
    test::PlayerSession game;
    SpawnGunShot(100, 200, 5, 10, 1, true);
    SpawnGunShot(-40, 10, -10, 10, 1, true);
    EXPECT_EQ(game.Run([] { DrawGunShots(); }),
              "J data/shot.png -8 42 1.000 -0.785398\nJ data/shot.png 132 232 1.000 0.463648\n");
}
