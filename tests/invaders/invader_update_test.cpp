// Invader update: damage one Frame late, kills, scoring, the Level, the all-clear bonus, RANK UP,
// leaving the field, and the motion of Invader::Move.
#include "frame/frame.h"
#include "hit/hit_registry.h"
#include "invaders/invaders.h"
#include "seams/seams.h"
#include "shared/game_record.h"
#include "support/invaders_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

using test::InvaderTest;

// A live invader in its sway, between march steps at Level 0 (next step at age 60).
const Invader& PlaceSettled(int index, double x, double y, int hp = 1) {
    // The returned reference is to the slot itself, so a caller that keeps it sees the position
    // and alive flag change with each update.
    seams::PlaceInvader(index, x, y, 0, 0, hp);
    // Age 10, anchor x, speed 5 to the right. Age 10 is a multiple of 5, so above its entry line
    // an invader would still make an entry step; tests that place one there set another age.
    seams::SetInvaderSway(index, 10, x, 5);
    return seams::InvaderSlot(index);
}

// Entries hold whole coordinates and box edges are strict, so only an entry exactly at (x, y)
// falls inside. The box shows that a present entry is there, the two coordinates that this slot's
// entry has that position.
bool Published(int index, int x, int y) {
    // The invader's entry, seen through a tiny box around where it should be.
    return !IsClear(HitGroup::Invaders, x, y, 0.5, 0.5) && EntryX(HitGroup::Invaders, index) == x &&
           EntryY(HitGroup::Invaders, index) == y;
}

// The first update only stores the overlapping damage in pendingDamage and leaves hp alone; the
// second subtracts it and scores the kill.
TEST_F(InvaderTest, DamageIsAppliedOneFrameAfterTheContact) {
    PlaceSettled(7, 300, 300);
    SetEntry(HitGroup::GunShots, 0, 300, 300, true, 1);
    UpdateInvaders();
    EXPECT_TRUE(seams::InvaderSlot(7).alive);
    EXPECT_EQ(seams::InvaderSlot(7).pendingDamage, 1);
    EXPECT_EQ(seams::InvaderSlot(7).hp, 1);
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(Published(7, 300, 300));

    // Without the shot, the kill below can come only from the damage stored by the update before.
    SetEntry(HitGroup::GunShots, 0, 300, 300, false, 1); // the shot is gone
    UpdateInvaders();
    EXPECT_FALSE(seams::InvaderSlot(7).alive);
    EXPECT_EQ(seams::InvaderSlot(7).pendingDamage, 0);
    EXPECT_EQ(score, 100);
    EXPECT_EQ(seams::Invaders().game.levelKills, 1);
    // Age 10 at placement plus two updates gives 12.
    EXPECT_EQ(seams::InvaderSlot(7).age, 12) << "the update that destroys it still counts";
    EXPECT_TRUE(IsClear(HitGroup::Invaders, 300, 300, 20, 40)) << "published as gone at once";
    EXPECT_EQ(TakeKills(), 1) << "the ship's QUORV count";
    EXPECT_EQ(TakeKills(), 0) << "taken once";
}

TEST_F(InvaderTest, DamageAddsUpFromShotsAndExShots) {
    // Hit points, damage in one Frame, alive after it, score.
    const std::tuple<int, int, bool, int> cases[] = {
        {1, 2, false, 100}, // overkill: still one kill
        {5, 5, false, 100},
        {6, 5, true, 0},
    };
    for (const auto& [hp, shotDamage, survives, points] : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << hp << " damage " << shotDamage);
        ResetGame();
        score = 0;
        seams::SetLevelKills(0);
        PlaceSettled(20, 200, 300, hp);
        // Damage of 3 or more is split over both shot groups: 5 becomes 3 from the gun shot and 1
        // from each of two EX shots. Damage of 2 comes from the gun shot alone.
        const int gunDamage = shotDamage >= 3 ? shotDamage - 2 : shotDamage;
        SetEntry(HitGroup::GunShots, 4, 210, 330, true, gunDamage);
        if (shotDamage >= 3) {
            SetEntry(HitGroup::ExShots, 0, 190, 280, true, 1);
            SetEntry(HitGroup::ExShots, 9, 200, 300, true, 1);
        }
        // The box reaches 20 to each side, so x 220 is on its edge for an invader at 200. Counting
        // this shot would add 50 to the expected damage.
        SetEntry(HitGroup::GunShots, 5, 220, 300, true, 50); // on the box edge: outside
        UpdateInvaders();
        EXPECT_EQ(seams::InvaderSlot(20).pendingDamage, shotDamage);
        // Emptying the registry leaves the second update only the damage already collected. It
        // removes the invader's entry too, which that update publishes again if needed.
        ClearHitRegistry();
        UpdateInvaders();
        EXPECT_EQ(seams::InvaderSlot(20).alive, survives);
        EXPECT_EQ(score, points);
        // Hit points are not held at 0: 1 hp with 2 damage ends at -1.
        EXPECT_EQ(seams::InvaderSlot(20).hp, hp - shotDamage);
    }
}

TEST_F(InvaderTest, AnInvaderKilledInAnUpdateHasMovedAndFiredFirst) {
    const Invader& inv = PlaceSettled(0, 300, 300);
    // Age 60 is a multiple of the Level 0 interval, so this update steps from 300 to 305. The
    // bullet's x then tells whether firing came before or after the step.
    seams::SetInvaderSway(0, 60, 300, 5); // a march step comes before the damage
    seams::SetPendingDamage(0, 1);
    // A generator whose first roll (0..3200 at Level 0) is 0: the invader fires pattern 0.
    Reseed(test::FindSeed([](std::uint64_t v) { return v % 3201 == 0; }));
    UpdateInvaders();
    EXPECT_FALSE(inv.alive);
    EXPECT_EQ(inv.x, 305);
    ASSERT_EQ(seams::LiveBullets(), 1);
    // The first bullet takes the highest slot, 199. Its x of 305 proves that the invader moved
    // before it fired, and that it fired at all proves that the stored damage was applied last.
    EXPECT_EQ(seams::BulletSlot(199).x, 305);
    EXPECT_EQ(seams::BulletSlot(199).y, 300);
}

// Ten counted kills raise the Level, and the count then restarts at 0 with no remainder carried: 8
// + 3 = 11 gives Level 1 and 0 kills, not 1. Twelve kills at once still give one Level.
TEST_F(InvaderTest, KillsRaiseTheLevelByOneAtMost) {
    // Kills in one update, kills already counted, Level after, kills counted after.
    const std::tuple<int, int, int, int> cases[] = {
        {9, 0, 0, 9}, {10, 0, 1, 0}, {12, 0, 1, 0}, {1, 9, 1, 0}, {3, 8, 1, 0},
    };
    for (const auto& [kills, before, level, after] : cases) {
        SCOPED_TRACE(testing::Message() << kills << " kills after " << before);
        ResetGame();
        score = 0;
        seams::SetLevelKills(before);
        for (int i = 0; i < kills; ++i) {
            PlaceSettled(i * 3, 50 + 50 * i, 300);
            // Damage stored beforehand makes all of them die in the same update, without any
            // shots.
            seams::SetPendingDamage(i * 3, 1);
        }
        UpdateInvaders();
        EXPECT_EQ(Level, level);
        EXPECT_EQ(seams::Invaders().game.levelKills, after);
        EXPECT_EQ(score, 100 * kills);
        EXPECT_EQ(TakeKills(), kills) << "every kill counts for QUORV, past ten too";
    }
}

TEST_F(InvaderTest, AllClearBonusGrowsWhileEmptyAndIsPaidWhenInvadersReturn) {
    score = 500;
    // Each update of an empty field adds 10 to the pending bonus, so 30 updates make 300; nothing
    // reaches the score yet.
    for (int frame = 0; frame < 30; ++frame) {
        UpdateInvaders();
    }
    EXPECT_EQ(seams::Invaders().game.pendingBonus, 300);
    EXPECT_EQ(seams::Invaders().game.bonusTimer, 0);
    EXPECT_EQ(score, 500);

    PlaceSettled(50, 300, 300, 5);
    // The first update with an invader present pays the bonus once, 500 + 300 = 800, and moves it
    // to awardedBonus. The timer also ticks in this update, so it already reads 2.
    UpdateInvaders();
    EXPECT_EQ(score, 800);
    EXPECT_EQ(seams::Invaders().game.awardedBonus, 300);
    EXPECT_EQ(seams::Invaders().game.pendingBonus, 0);
    EXPECT_EQ(seams::Invaders().game.bonusTimer, 2);

    // The paid amount shows for timer values 2..119 and the timer falls to 0 at 120.
    std::vector<int> timers;
    // Entry i holds 3 + i while the text runs: index 116 gives 119, and index 117 would reach 120
    // and falls to 0 instead.
    for (int frame = 0; frame < 120; ++frame) {
        UpdateInvaders();
        timers.push_back(seams::Invaders().game.bonusTimer);
    }
    EXPECT_EQ(timers[0], 3);
    EXPECT_EQ(timers[116], 119);
    EXPECT_EQ(timers[117], 0);
    EXPECT_EQ(timers[119], 0);
    EXPECT_EQ(score, 800);
}

TEST_F(InvaderTest, AClearWhileTheBonusTextRunsKeepsItsTimerTicking) {
    seams::SetPaidBonus(0, 10);
    UpdateInvaders(); // empty field: grows the next bonus and ticks the timer
    EXPECT_EQ(seams::Invaders().game.pendingBonus, 10);
    EXPECT_EQ(seams::Invaders().game.bonusTimer, 11);
}

TEST_F(InvaderTest, TheFrameShowsAKillsScoreAndLevelInTheSameFrame) {
    // The panel's and the scenery's copies are taken after the invaders' update, not before it.
    seams::SetGameState(GameState::Play);
    // Nine kills are already counted, so the one below makes the tenth. Copies taken before the
    // invaders' update would still show score 0 and Level 0.
    seams::SetLevelKills(9);
    PlaceSettled(0, 300, 300);
    seams::SetPendingDamage(0, 1);
    UpdateFrame();
    ASSERT_EQ(score, 100);
    ASSERT_EQ(Level, 1);
    EXPECT_EQ(seams::Hud().game.score, 100);
    EXPECT_EQ(seams::Scenery().game.level, 1);
}

// The tenth kill lifts Level 49 to 50, a milestone. As with the bonus, the timer ticks in the
// update that starts it and reads 2 afterwards.
TEST_F(InvaderTest, RankUpStartsAtAMilestoneAndDoesNotRestart) {
    Level = 49;
    seams::SetLevelKills(9);
    // The milestone and the timer outlive a reset, so both are given known values here rather than
    // taken from an earlier game.
    seams::SetLastMilestone(0);
    seams::SetRankUpTimer(0);
    PlaceSettled(0, 300, 300);
    seams::SetPendingDamage(0, 1);
    UpdateInvaders();
    EXPECT_EQ(Level, 50);
    EXPECT_EQ(seams::Invaders().kept.rankUpTimer, 2);
    EXPECT_EQ(seams::Invaders().kept.lastMilestone, 50);
    std::vector<int> timers;
    // Entry i holds 3 + i, so index 56 gives 59 and index 57 would reach 60 and falls to 0. The
    // remaining updates show that lastMilestone 50 holds back a second announcement.
    for (int frame = 0; frame < 70; ++frame) {
        UpdateInvaders();
        timers.push_back(seams::Invaders().kept.rankUpTimer);
    }
    EXPECT_EQ(timers[0], 3);
    EXPECT_EQ(timers[56], 59);
    EXPECT_EQ(timers[57], 0) << "falls to 0 in the 58th update after";
    EXPECT_EQ(timers[69], 0) << "staying at Level 50 does not restart it";
}

// The last milestone is compared for being different, not for being lower: 25 is announced after
// 50. Multiples of 25 are not enough either, since 125 and 200 are not announced.
TEST_F(InvaderTest, RankUpMilestonesOutliveTheGame) {
    // The last milestone announced is kept by a reset: the next game does not announce it again.
    const std::tuple<int, int, bool> cases[] = {
        // Level reached, last milestone, announced
        {25, 0, true},  {25, 25, false}, {25, 50, true},  {50, 25, true},  {75, 0, true},
        {100, 0, true}, {150, 0, true},  {125, 0, false}, {200, 0, false}, {26, 0, false},
    };
    for (const auto& [level, last, announced] : cases) {
        SCOPED_TRACE(testing::Message() << "Level " << level << " after " << last);
        ResetGame();
        // One Level short, with nine kills counted, so that the single kill below reaches the
        // Level of the case.
        Level = level - 1;
        seams::SetLevelKills(9);
        seams::SetLastMilestone(last);
        seams::SetRankUpTimer(0);
        PlaceSettled(0, 300, 300);
        seams::SetPendingDamage(0, 1);
        UpdateInvaders();
        EXPECT_EQ(seams::Invaders().kept.rankUpTimer, announced ? 2 : 0);
        EXPECT_EQ(seams::Invaders().kept.lastMilestone, announced ? level : last);
    }
}

// An invader leaves once x or y is at -100 or less, or at 800 or more; the bounds themselves count
// as outside. Published positions are cut to whole numbers, so 799.5 is looked up as 799.
TEST_F(InvaderTest, InvadersAtTheBoundsLeaveWithoutScore) {
    // Position; whether it leaves.
    const std::tuple<double, double, bool> cases[] = {
        {300, 800, true},  {300, 799, false}, {800, 300, true},      {799.5, 300, false},
        {-100, 300, true}, {-99, 300, false}, {300, -100, true},     {300, -99, false},
        {300, 950, true},  {-300, 300, true}, {300.5, 799.9, false},
    };
    for (const auto& [x, y, leaves] : cases) {
        SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
        ResetGame();
        score = 0;
        const Invader& inv = PlaceSettled(33, x, y);
        // With the age of 10 from PlaceSettled, the invader at y -100 would make an entry step to
        // -95 and be back inside before the test of the bounds.
        seams::SetInvaderSway(33, 11, x, 5); // neither an entry step nor a march step
        UpdateInvaders();
        EXPECT_EQ(inv.alive, !leaves);
        // Published as present before the test, and counted as alive for the all-clear bonus.
        EXPECT_TRUE(Published(33, int(x), int(y)));
        EXPECT_EQ(seams::Invaders().game.pendingBonus, 0);
        EXPECT_EQ(score, 0);
        EXPECT_EQ(seams::Invaders().game.levelKills, 0);
        // Only this second update sees the field without the invader: its entry is gone and the
        // bonus gets its first 10.
        UpdateInvaders();
        EXPECT_EQ(!IsClear(HitGroup::Invaders, int(x), int(y), 0.5, 0.5), !leaves);
        EXPECT_EQ(seams::Invaders().game.pendingBonus, leaves ? 10 : 0);
    }
}

// The shot's 4 damage would kill this 1 hp invader in the next update. It leaves at y 800 in the
// same update that collects the damage, so no kill or score may follow.
TEST_F(InvaderTest, ALeavingInvaderDropsItsCollectedDamage) {
    const Invader& inv = PlaceSettled(2, 300, 800);
    seams::SetInvaderSway(2, 11, 300, 5);
    SetEntry(HitGroup::GunShots, 0, 300, 800, true, 4);
    UpdateInvaders();
    EXPECT_FALSE(inv.alive);
    EXPECT_EQ(score, 0);
    ClearHitRegistry();
    UpdateInvaders();
    EXPECT_EQ(score, 0);
    EXPECT_EQ(seams::Invaders().game.levelKills, 0);
}

// Both rows have 160 pixels to go, from -60 to 100 and from -20 to 140. At 5 pixels for each age
// divisible by 5 that takes 32 steps, the last at age 155.
TEST_F(InvaderTest, WaveRowsReachTheirEntryLinesTogetherAtAge155) {
    seams::PlaceInvader(99, 50, -60, 0, 0, 1);
    seams::PlaceInvader(89, 50, -20, 1, 0, 1);
    std::vector<double> row0, row1;
    // An invader starts at age 0, so the index into row0 and row1 is the age at which that update
    // ran.
    for (int update = 0; update < 156; ++update) {
        UpdateInvaders();
        row0.push_back(seams::InvaderSlot(99).y);
        row1.push_back(seams::InvaderSlot(89).y);
    }
    EXPECT_EQ(row0[0], -55) << "age 0 is a multiple of 5";
    EXPECT_EQ(row0[1], -55);
    EXPECT_EQ(row0[5], -50);
    EXPECT_EQ(row0[154], 95);
    EXPECT_EQ(row1[154], 135);
    EXPECT_EQ(row0[155], 100);
    EXPECT_EQ(row1[155], 140);
    // Above the line the invader does not march.
    EXPECT_EQ(seams::InvaderSlot(99).x, 50);
    // Ages 60 and 120 have passed without a march step, which would have changed both the frame
    // and x.
    EXPECT_EQ(seams::InvaderSlot(99).frame, 0);
    EXPECT_EQ(seams::InvaderSlot(99).vx, 5) << "it starts marching right once on its line";
    EXPECT_EQ(seams::InvaderSlot(89).vx, 5);
}

// The anchor is taken before the step at age 0, giving 50, and again in the next update, giving
// 55. That is why an invader placed at 300 sways around 305 in the tests below.
TEST_F(InvaderTest, TheOpeningFormationStepsAtOnceAndAnchorsFivePixelsRight) {
    SpawnWaves();
    UpdateInvaders();
    EXPECT_EQ(seams::InvaderSlot(99).x, 55);
    EXPECT_EQ(seams::InvaderSlot(99).frame, 1);
    EXPECT_EQ(seams::InvaderSlot(99).anchorX, 50);
    UpdateInvaders();
    EXPECT_EQ(seams::InvaderSlot(99).anchorX, 55);
    EXPECT_EQ(seams::InvaderSlot(99).x, 55);
}

struct SwayCase {
    int level;
    int interval; // updates between march steps, and pixels sunk per reversal
};

// From 300 the invader takes 8 steps to 340, then 14 to 270 and 14 back. Forty intervals therefore
// hold three finished reversals, and the run ends before the next turn.
TEST_F(InvaderTest, SwayStaysWithinItsLimitsAndEachReversalSinksOneInterval) {
    const SwayCase cases[] = {{0, 60}, {30, 30}, {58, 2}, {59, 2}, {120, 2}};
    for (const SwayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Level " << c.level);
        ResetGame();
        Level = c.level;
        seams::PlaceInvader(0, 300, 200, 0, 0, 1000);
        double lastX = 300;
        double lastY = 200;
        double lowest = 200;
        int steps = 0;
        std::vector<double> reversalDrops;
        double dropSoFar = 0;
        for (int update = 0; update < c.interval * 40; ++update) {
            // Read before the update, which advances the age: whether a step is due depends on the
            // value the update starts with.
            const int age = seams::InvaderSlot(0).age;
            UpdateInvaders();
            const Invader& inv = seams::InvaderSlot(0);
            dropSoFar += inv.y - lastY;
            if (inv.x != lastX) {
                ++steps;
                EXPECT_EQ(std::abs(inv.x - lastX), 5);
                if (c.level < 59) {
                    EXPECT_EQ(age % c.interval, 0) << "age " << age;
                } else {
                    EXPECT_EQ(age % 2, 0) << "age " << age;
                }
                // The invader sinks 1 pixel in each update that begins past its limit, up to and
                // including the one that steps back. At an interval of 60 that is 59 updates
                // between steps and the step itself, 60 pixels in all.
                if (dropSoFar > 0) {
                    reversalDrops.push_back(dropSoFar); // the step that ends a reversal
                    dropSoFar = 0;
                }
            }
            lastX = inv.x;
            lastY = inv.y;
            lowest = std::max(lowest, inv.y);
            // The limit is 30 pixels from the anchor 305, but the turn comes only once it is
            // passed, so x goes one step further, to 270 or 340.
            EXPECT_GE(inv.x, 305 - 35);
            EXPECT_LE(inv.x, 305 + 35);
        }
        EXPECT_GE(steps, 30);
        ASSERT_GE(reversalDrops.size(), 2u);
        for (double drop : reversalDrops) {
            EXPECT_EQ(drop, c.interval);
        }
        // Adding dropSoFar covers a reversal still unfinished when the loop ends.
        EXPECT_EQ(lowest, 200 + c.interval * double(reversalDrops.size()) + dropSoFar);
    }
}

TEST_F(InvaderTest, ReversalAtLevelZeroSinksSixtyPixels) {
    // A settled invader at its right limit turns at its next march step.
    const Invader& inv = PlaceSettled(0, 340, 200);
    seams::SetInvaderSway(0, 420, 305, 5);
    UpdateInvaders(); // age 420: 340 > 335, turn, sink 1, step left
    EXPECT_EQ(inv.x, 335);
    EXPECT_EQ(inv.vx, -5);
    EXPECT_EQ(inv.y, 201);

    // Put back past the limit just after a march step, so the next 59 updates show the sinking
    // alone, before age 480 brings the step.
    seams::SetInvaderPosition(0, 340, inv.y);
    seams::SetInvaderSway(0, 421, 305, 5);
    for (int update = 0; update < 59; ++update) {
        UpdateInvaders();
    }
    EXPECT_EQ(inv.x, 340) << "between steps it only sinks";
    EXPECT_EQ(inv.y, 201 + 59);
    UpdateInvaders(); // age 480: a step brings it back
    EXPECT_EQ(inv.x, 335);
    EXPECT_EQ(inv.y, 201 + 60);
    // At 335 the invader is on its limit, not past it, so it no longer sinks.
    UpdateInvaders();
    EXPECT_EQ(inv.y, 201 + 60);
}

} // namespace
