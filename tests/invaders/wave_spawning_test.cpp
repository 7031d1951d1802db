// The opening formation and the two-row waves: slots, timing, patterns, a crowded pool.
#include "frame/frame.h"
#include "invaders/invaders.h"
#include "seams/seams.h"
#include "shared/game_record.h"
#include "support/invaders_support.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using test::InvaderTest;

// Checks how SpawnWaves fills the 100-slot invader pool, first with the opening formation and
// later with two-row waves, and what ResetGame clears afterwards. The tests set the pool, the wave
// timer and Level through the seams, call SpawnWaves once per simulated frame, then read slots,
// timer and random draws back. Pool, Level and seed are shared state, so a test that counts a new
// wave empties the pool first. LiveInvaders gives the totals, and FillPoolExcept sets up a crowded
// pool.
int LiveInvaders() {
    int live = 0;
    for (int i = 0; i < 100; ++i) {
        live += seams::InvaderSlot(i).alive ? 1 : 0;
    }
    return live;
}

// Fills every slot but the given free ones with settled invaders far from the wave rows.
void FillPoolExcept(std::initializer_list<int> free) {
    for (int i = 0; i < 100; ++i) {
        // The y of 400 doubles as a marker: formation rows lie at 100 to 260 and wave rows at -60
        // and -20, so a newly placed invader can be told from a filler.
        seams::PlaceInvader(i, 300, 400, 0, 0, 1);
    }
    for (int i : free) {
        seams::RemoveInvader(i);
    }
}

TEST_F(InvaderTest, OpeningFormationFillsSlotsFromTheTopLeftDownward) {
    SpawnWaves();
    EXPECT_EQ(LiveInvaders(), 50);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 10; ++column) {
            // Slots are handed out from 99 downward, row by row. Row 2, column 3 is slot 99 - 23 =
            // 76, at x 230 and y 180; the last invader takes slot 50, which leaves 0 to 49 free.
            const Invader& inv = seams::InvaderSlot(99 - (row * 10 + column));
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            EXPECT_TRUE(inv.alive);
            EXPECT_EQ(inv.x, 50 + 60 * column);
            EXPECT_EQ(inv.y, 100 + 40 * row);
            EXPECT_EQ(inv.movementKind, 0);
            EXPECT_EQ(inv.firePattern, 0);
            EXPECT_EQ(inv.hp, 1);
            EXPECT_EQ(inv.vx, 0);
            EXPECT_EQ(inv.age, 0);
            EXPECT_EQ(inv.frame, 0);
            EXPECT_EQ(inv.pendingDamage, 0);
        }
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(seams::InvaderSlot(i).alive) << i;
    }
    EXPECT_EQ(seams::Invaders().game.waveTimer, 1);
    EXPECT_EQ(test::DrawsTaken(seed), 0) << "the formation draws no numbers";
}

TEST_F(InvaderTest, OpeningFormationIsPlacedOnlyOncePerGame) {
    SpawnWaves();
    for (int i = 0; i < 100; ++i) {
        seams::RemoveInvader(i);
    }
    // 300 more calls take the timer from 1 to 301, still short of the 350 at which a Level 0 wave
    // comes, so anything alive afterwards would be a second formation.
    for (int frame = 0; frame < 300; ++frame) {
        SpawnWaves();
    }
    EXPECT_EQ(LiveInvaders(), 0);
    EXPECT_EQ(seams::Invaders().game.waveTimer, 301);
}

TEST_F(InvaderTest, FormationIntoAFullPoolPlacesNothing) {
    FillPoolExcept({});
    SpawnWaves();
    EXPECT_EQ(LiveInvaders(), 100);
    // The count alone would also be 100 if fillers had been overwritten; the unchanged y rules
    // that out.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(seams::InvaderSlot(i).y, 400) << i;
    }
}

// The wait is 350 - 5 * capped level and the highest pattern 2 + capped level / 10, rounded down.
// At Level 49 the timer must reach 105, which is 104 calls from 1, and the highest pattern is 2 +
// 4 = 6. Level 75 gives the same as 50 because of the cap.
TEST_F(InvaderTest, WavePeriodAndPatternRangeFollowTheCappedLevel) {
    // Level, Frames from the last wave to the next, highest pattern.
    const std::tuple<int, int, int> cases[] = {
        {0, 349, 2}, {9, 304, 2}, {10, 299, 3}, {49, 104, 6}, {50, 99, 7}, {75, 99, 7},
    };
    for (const auto& [level, period, highest] : cases) {
        SCOPED_TRACE(testing::Message() << "Level " << level);
        // The previous case leaves its 20 invaders alive, which would end the counting loop below
        // before its first call.
        for (int i = 0; i < 100; ++i) {
            seams::RemoveInvader(i);
        }
        Level = level;
        seams::SetWaveTimer(1); // as right after a wave
        Reseed(1000 + std::uint64_t(level));
        int frames = 0;
        // The limit of 1000 makes a wave that never comes fail the test instead of hanging it.
        while (LiveInvaders() == 0 && frames < 1000) {
            SpawnWaves();
            ++frames;
        }
        EXPECT_EQ(frames, period);
        EXPECT_EQ(seams::Invaders().game.cappedLevel, std::min(level, 50));
        EXPECT_EQ(seams::Invaders().game.waveTimer, 1);
        EXPECT_EQ(LiveInvaders(), 20);
        // Each row takes one draw, row 0 first, reduced to 0..highest: at Level 10 the remainder
        // by 4 gives 0 to 3.
        const int row0 = int(test::RawDraw(seed, 0) % std::uint64_t(highest + 1));
        const int row1 = int(test::RawDraw(seed, 1) % std::uint64_t(highest + 1));
        for (int column = 0; column < 10; ++column) {
            const Invader& first = seams::InvaderSlot(99 - column);
            const Invader& second = seams::InvaderSlot(89 - column);
            EXPECT_EQ(first.x, 50 + 60 * column);
            EXPECT_EQ(first.y, -60);
            EXPECT_EQ(first.movementKind, 0);
            EXPECT_EQ(first.firePattern, row0);
            EXPECT_EQ(second.x, 50 + 60 * column);
            EXPECT_EQ(second.y, -20);
            EXPECT_EQ(second.movementKind, 1);
            EXPECT_EQ(second.firePattern, row1);
            EXPECT_EQ(first.hp, level + 1) << "hp follows the uncapped Level";
        }
        EXPECT_EQ(test::DrawsTaken(seed), 2);
    }
}

TEST_F(InvaderTest, WavePatternsCoverTheirWholeRange) {
    // Over many waves at Level 20 every pattern 0..4 turns up and none above.
    Level = 20;
    seams::SetWaveTimer(1);
    int seen[8] = {};
    for (int wave = 0; wave < 200; ++wave) {
        for (int i = 0; i < 100; ++i) {
            seams::RemoveInvader(i);
        }
        // 1000 is well past the wait of 250 at Level 20, so a single call brings a wave. It is set
        // again each round because a wave puts the timer back to 1.
        seams::SetWaveTimer(1000);
        SpawnWaves();
        // Slots 99 and 89 hold the first invader of each row, and a row shares one pattern, so 200
        // waves give 400 samples.
        ++seen[seams::InvaderSlot(99).firePattern];
        ++seen[seams::InvaderSlot(89).firePattern];
    }
    for (int pattern = 0; pattern < 8; ++pattern) {
        if (pattern <= 4) {
            EXPECT_GT(seen[pattern], 0) << pattern;
        } else {
            EXPECT_EQ(seen[pattern], 0) << pattern;
        }
    }
}

TEST_F(InvaderTest, WaveIntoANearlyFullPoolPlacesTheFirstOfRowZero) {
    FillPoolExcept({3, 17, 40, 41, 98});
    // One call short of the Level 0 wait: the next brings the timer to 350 and the wave with it.
    seams::SetWaveTimer(349);
    SpawnWaves();
    // Highest free slot first, in spawn order: row 0 from the left.
    const std::tuple<int, double> placed[] = {{98, 50}, {41, 110}, {40, 170}, {17, 230}, {3, 290}};
    for (const auto& [slot, x] : placed) {
        EXPECT_TRUE(seams::InvaderSlot(slot).alive) << slot;
        EXPECT_EQ(seams::InvaderSlot(slot).x, x) << slot;
        EXPECT_EQ(seams::InvaderSlot(slot).y, -60) << slot;
        EXPECT_EQ(seams::InvaderSlot(slot).movementKind, 0) << slot;
    }
    EXPECT_EQ(LiveInvaders(), 100);
    EXPECT_EQ(seams::Invaders().game.waveTimer, 1);
    EXPECT_EQ(test::DrawsTaken(seed), 2) << "row 1 still draws its pattern";
}

TEST_F(InvaderTest, ALevelRiseShortensTheWaitAtOnce) {
    SpawnWaves();
    for (int i = 0; i < 100; ++i) {
        seams::RemoveInvader(i);
    }
    seams::SetWaveTimer(200); // waiting for 350 at Level 0
    Level = 40;               // the wait is now 150
    // The timer goes from 200 to 201, already beyond 150, so the wave must come on reaching or
    // passing the wait, not only on an exact match.
    SpawnWaves();
    EXPECT_EQ(LiveInvaders(), 20);
    EXPECT_EQ(seams::Invaders().game.waveTimer, 1);
}

TEST_F(InvaderTest, ResetClearsThePoolAndTheCounters) {
    SpawnWaves();
    Level = 12;
    score = 900;
    seams::SetPendingBonus(40);
    seams::SetPaidBonus(300, 7);
    seams::SetLevelKills(3);
    seams::SetRankUpTimer(9);
    seams::SetLastMilestone(25);
    ResetGame();
    EXPECT_EQ(LiveInvaders(), 0);
    EXPECT_EQ(Level, 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(seams::Invaders().game.pendingBonus, 0);
    EXPECT_EQ(seams::Invaders().game.bonusTimer, 0);
    EXPECT_EQ(seams::Invaders().game.awardedBonus, 0);
    EXPECT_EQ(seams::Invaders().game.levelKills, 0);
    // These two live for the whole run.
    EXPECT_EQ(seams::Invaders().kept.rankUpTimer, 9);
    EXPECT_EQ(seams::Invaders().kept.lastMilestone, 25);
    // The game that ended was recorded first: score 900 at Level 12.
    const std::string saved = dir->ReadFile("data/save.dat");
    // The bytes below are indexed directly, so a missing or short file has to stop the test here.
    ASSERT_EQ(saved.size(), 8u);
    // The score is stored low byte first: 900 is 132 + 3 * 256. Without the unsigned cast, 132
    // could turn negative where char is signed and spoil the sum.
    EXPECT_EQ(std::uint8_t(saved[0]) | std::uint8_t(saved[1]) << 8, 900);
    EXPECT_EQ(std::uint8_t(saved[4]), 12);
    EXPECT_EQ(bestRecord.panelScore, 900);
}

} // namespace
