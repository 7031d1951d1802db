// The explosion pool: slots, the 30-update animation, the draws of both kinds and the bomb sound.
#include "effects/explosions.h"
#include "frame/frame.h"
#include "seams/seams.h"
#include "support/player_session.h"

#include <gtest/gtest.h>

#include <string>

// The string holds 31 draws, one right after the spawn and one after each of 30 updates, yet only
// 30 image lines are expected. The 30th update therefore has to free the slot before its own draw.
// The position is cut to whole pixels, so 100.9 becomes 100 and 200.5 becomes 200.
TEST(Explosions, BurstShowsEachImageForTenFramesThenGoes) {
    test::PlayerSession game;
    std::string draws = game.Run([] {
        SpawnExplosion(ExplosionKind::Burst, 100.9, 200.5);
        DrawExplosions();
    });
    for (int update = 1; update <= 30; ++update) {
        draws += game.Run([] {
            UpdateExplosions();
            DrawExplosions();
        });
    }
    std::string expected = "P data/bomb.wav\n";
    // Age i picks image 1 + i / 10: ages 0 to 9 show ex1, 10 to 19 ex2 and 20 to 29 ex3.
    for (int i = 0; i < 30; ++i) {
        expected += "I data/ex" + std::to_string(1 + i / 10) + ".png 100 200\n";
    }
    EXPECT_EQ(draws, expected);
    EXPECT_FALSE(seams::Explosions()[299].alive);
}

TEST(Explosions, SparkIsDrawnSmallAndCentredAndMakesNoSound) {
    test::PlayerSession game;
    const std::string traced = game.Run([] {
        SpawnExplosion(ExplosionKind::Spark, -10.5, 5.5);
        DrawExplosions();
    });
    // Both coordinates move by 32 before the fraction is dropped: -10.5 + 32 = 21.5 gives 21, and
    // 5.5 + 32 = 37.5 gives 37. Truncating first would give 22 for x.
    EXPECT_EQ(traced, "J data/ex1.png 21 37 0.300 0.000000\n");
}

TEST(Explosions, SlotsFillFromTheTopAndFreedSlotsAreTakenHighestFirst) {
    test::PlayerSession game;
    SpawnExplosion(ExplosionKind::Spark, 1, 1);
    // This head start of 5 updates lets the first spark reach age 30 in the second loop while the
    // other two stop at 25.
    for (int i = 0; i < 5; ++i) {
        UpdateExplosions();
    }
    SpawnExplosion(ExplosionKind::Spark, 2, 2);
    SpawnExplosion(ExplosionKind::Spark, 3, 3);
    const auto& pool = seams::Explosions();
    EXPECT_EQ(pool[299].x, 1.0);
    EXPECT_EQ(pool[298].x, 2.0);
    EXPECT_EQ(pool[297].x, 3.0);
    for (int i = 0; i < 25; ++i) {
        UpdateExplosions();
    }
    EXPECT_FALSE(pool[299].alive);
    SpawnExplosion(ExplosionKind::Burst, 4, 4);
    EXPECT_EQ(pool[299].x, 4.0);
    EXPECT_EQ(pool[299].age, 0);
    EXPECT_EQ(pool[299].frame, 0);
    // Drawn in slot order: the two later sparks are 25 updates old.
    EXPECT_EQ(game.Run([] { DrawExplosions(); }),
              "J data/ex3.png 35 35 0.300 0.000000\nJ data/ex3.png 34 34 0.300 0.000000\n"
              "I data/ex1.png 4 4\n");
}

TEST(Explosions, AFullPoolDropsTheExplosionAndItsSound) {
    test::PlayerSession game;
    // The sparks take slots 299 down to 1, which leaves slot 0 for the first burst. The second
    // burst finds no slot, so it neither overwrites slot 0 nor makes a sound.
    for (int i = 0; i < 299; ++i) {
        SpawnExplosion(ExplosionKind::Spark, i, 0);
    }
    EXPECT_EQ(game.Run([] { SpawnExplosion(ExplosionKind::Burst, 5, 5); }), "P data/bomb.wav\n");
    EXPECT_EQ(game.Run([] { SpawnExplosion(ExplosionKind::Burst, 6, 6); }), "");
    EXPECT_EQ(seams::Explosions()[0].x, 5.0);
}

TEST(Explosions, EveryBurstRestartsTheBombSound) {
    test::PlayerSession game;
    EXPECT_EQ(game.Run([] {
        SpawnExplosion(ExplosionKind::Burst, 1, 1);
        SpawnExplosion(ExplosionKind::Spark, 1, 1);
        // A second burst stops the sound before playing it again, while the spark in between adds
        // nothing to the trace.
        SpawnExplosion(ExplosionKind::Burst, 2, 2);
    }),
              "P data/bomb.wav\nS data/bomb.wav\nP data/bomb.wav\n");
}

TEST(Explosions, AResetLeavesRunningExplosionsAlone) {
    test::PlayerSession game;
    SpawnExplosion(ExplosionKind::Burst, 7, 7);
    for (int i = 0; i < 12; ++i) {
        UpdateExplosions();
    }
    ResetGame();
    const Explosion& e = seams::Explosions()[299];
    EXPECT_TRUE(e.alive);
    // Twelve updates give age 12 and frame 12 / 10 = 1, so a reset that cleared or restarted the
    // slot would show here.
    EXPECT_EQ(e.age, 12);
    EXPECT_EQ(e.frame, 1);
}
