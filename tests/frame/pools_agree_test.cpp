// A whole game played in this process, Frame by Frame: after every Frame each pool's free-slot
// bits say what its records' alive flags say.
#include "frame/frame.h"
#include "kit/kit_setup.h"
#include "seams/seams.h"
#include "shared/game_record.h"
#include "support/game_dir.h"
#include "support/kit_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(Pools, TheFreeSlotBitsFollowEveryLifeThroughAGame) {
    test::GameDir dir;
    // X starts play; then fire with the ship swept left and right, and a special now and then,
    // so invaders, bullets, explosions and both kinds of shot fill and empty their pools.
    std::vector<kit::ReplayRun> runs{{1, kit::ReplayX}};
    for (int i = 0; i < 40; ++i) {
        runs.push_back({60, std::uint8_t(kit::ReplayZ | kit::ReplayLeft)});
        runs.push_back({60, std::uint8_t(kit::ReplayZ | kit::ReplayRight)});
        runs.push_back({2, kit::ReplayX});
    }
    kit::Replay replay;
    replay.seed = 7;
    replay.runs = runs;
    test::KitSession kit(dir, &replay, replay.seed);
    StartGame();
    int frames = 0;
    int bestScore = 0;
    int mostBullets = 0;
    while (kit::BeginFrame()) {
        RunFrame();
        ++frames;
        ASSERT_TRUE(seams::PoolsAgree()) << "Frame " << frames;
        bestScore = std::max(bestScore, score);
        mostBullets = std::max(mostBullets, seams::LiveBullets());
    }
    EXPECT_EQ(frames, 1 + 40 * 122);
    EXPECT_GT(bestScore, 0) << "invaders were shot";
    EXPECT_GT(mostBullets, 0) << "invaders fired";
}
