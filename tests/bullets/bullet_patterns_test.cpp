// The invaders' fire step: the roll and its range by Level, and the eight patterns with their
// speeds at the boundary Levels.
#include "bullets/enemy_bullets.h"
#include "hit/hit_registry.h"
#include "invaders/invader.h"
#include "seams/seams.h"
#include "shared/game_record.h"
#include "support/invaders_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

using seams::LiveBullets;
using test::EnemyBulletTest;

constexpr double Pi = std::numbers::pi;

struct Shot {
    BulletKind kind;
    int image;
    double motionA;
    double motionB; // not compared for Aimed bullets
    int speed;      // compared for Aimed bullets only
};

// Straight bullets subtract motionB from y in each update, so a negative value flies down the
// screen: Down(5) expects motionB -5, which is 5 pixels lower per update.
Shot Down(int s) {
    return {BulletKind::Straight, 0, 0, double(-s), 0};
}
// The angle is measured from the horizontal, and side picks right (+1) or left (-1): Slant(5, +1,
// 40) expects motionA near 3.83 and motionB near -3.21. A degrees value other than 20 is taken as
// 40, so a new angle needs its own branch.
Shot Slant(int s, int side, double degrees) {
    const double angle = degrees == 20 ? Pi / 9 : 2 * Pi / 9;
    return {BulletKind::Straight, 0, side * s * std::cos(angle), -s * std::sin(angle), 0};
}
// A Tracking bullet carries its speed in motionB. Its motionA starts at 0 and receives the last y
// step once the bullet has moved.
Shot Track(int image, double speed) {
    return {BulletKind::Tracking, image, 0, speed, 0};
}
// For Aimed bullets motionA is a turn in degrees away from the line to the target. The 0 for
// motionB is a filler.
Shot Aim(double offset, int speed) {
    return {BulletKind::Aimed, 3, offset, 0, speed};
}

// The bullets of one volley, in spawn order: an empty pool fills from slot 199 down.
void ExpectVolley(const std::vector<Shot>& shots, double x, double y) {
    // A wrong count ends the check here, because the loop would otherwise read slots that the
    // volley did not fill.
    ASSERT_EQ(LiveBullets(), int(shots.size()));
    for (std::size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "bullet " << i);
        const EnemyBullet& b = seams::BulletSlot(199 - int(i));
        const Shot& want = shots[i];
        EXPECT_TRUE(b.alive);
        EXPECT_EQ(b.kind, want.kind);
        EXPECT_EQ(b.image, want.image);
        EXPECT_EQ(b.x, x);
        EXPECT_EQ(b.y, y);
        // The doubles are compared exactly, so the expected products must match the pattern code
        // to the last bit.
        EXPECT_EQ(b.motionA, want.motionA);
        if (want.kind == BulletKind::Aimed) {
            EXPECT_EQ(b.speed, want.speed);
        } else {
            EXPECT_EQ(b.motionB, want.motionB);
        }
    }
}

struct PatternCase {
    int level;
    int movementKind;
    int pattern;
    std::vector<Shot> shots;
};

// The speeds follow integer divisions of the Level. Straight speed is 5 plus Level / 20 for kind 0
// and Level / 30 for kind 1, so kind 1 has 5 at Level 29 and 6 at Level 30. The middle bullet of
// pattern 1 uses Level / 20 for both kinds, which is why kind 1 at Level 20 mixes a 6 with two 5s.
// Pattern 2 starts at 9 and adds Level / 8 or Level / 30. Patterns 3, 4 and 6 expect the same
// speeds at both ends of their rows.
TEST_F(EnemyBulletTest, PatternsSpawnTheirBulletsAtTheLevelsSpeeds) {
    const std::vector<Shot> pattern3 = {Aim(90, 3),  Aim(-30, 3), Aim(-90, 3), Aim(0, 3),
                                        Aim(-60, 3), Aim(60, 3),  Aim(30, 3)};
    const std::vector<Shot> pattern6 = {Aim(0, 2), Aim(0, 4), Aim(0, 6), Aim(0, 8)};
    // Thirteen bullets cover twelve directions 30 degrees apart, since 180 and -180 coincide. At
    // Level 100 the speed is 3 + 100 / 20 = 8 for kind 0 and 3 + 100 / 30 = 6 for kind 1.
    auto pattern7 = [](int speed) {
        std::vector<Shot> shots;
        for (double offset : {180, -180, -150, 150, -120, 120, 90, -30, -90, 0, -60, 60, 30}) {
            shots.push_back(Aim(offset, speed));
        }
        return shots;
    };
    auto pattern5 = [](int s) {
        return std::vector<Shot>{Down(s), Slant(s, +1, 20), Slant(s, -1, 20), Slant(s, +1, 40),
                                 Slant(s, -1, 40)};
    };
    const PatternCase cases[] = {
        {0, 0, 0, {Down(5)}},
        {19, 0, 0, {Down(5)}},
        {20, 0, 0, {Down(6)}},
        {20, 1, 0, {Down(5)}},
        {29, 1, 0, {Down(5)}},
        {30, 1, 0, {Down(6)}},
        {100, 0, 0, {Down(10)}},
        {100, 1, 0, {Down(8)}},
        {0, 0, 1, {Down(5), Slant(5, +1, 40), Slant(5, -1, 40)}},
        {20, 0, 1, {Down(6), Slant(6, +1, 40), Slant(6, -1, 40)}},
        {20, 1, 1, {Down(6), Slant(5, +1, 40), Slant(5, -1, 40)}},
        {30, 1, 1, {Down(6), Slant(6, +1, 40), Slant(6, -1, 40)}},
        {0, 0, 2, {Track(2, 9)}},
        {0, 1, 2, {Track(2, 9)}},
        {7, 0, 2, {Track(2, 9)}},
        {8, 0, 2, {Track(2, 10)}},
        {29, 1, 2, {Track(2, 9)}},
        {30, 1, 2, {Track(2, 10)}},
        {100, 0, 2, {Track(2, 21)}},
        {100, 1, 2, {Track(2, 12)}},
        {0, 0, 3, pattern3},
        {170, 1, 3, pattern3},
        {0, 0, 4, {Track(1, 2.0)}},
        {200, 1, 4, {Track(1, 2.0)}},
        {0, 0, 5, pattern5(5)},
        {39, 0, 5, pattern5(6)},
        {40, 0, 5, pattern5(7)},
        {59, 1, 5, pattern5(6)},
        {60, 1, 5, pattern5(7)},
        {0, 0, 6, pattern6},
        {90, 1, 6, pattern6},
        {0, 0, 7, pattern7(3)},
        {100, 0, 7, pattern7(8)},
        {100, 1, 7, pattern7(6)},
        {89, 1, 7, pattern7(5)},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Level " << c.level << " kind " << c.movementKind
                                        << " pattern " << c.pattern);
        // Each case needs an empty pool, or its volley would not start at slot 199.
        LoadEnemyBullets();
        Level = c.level;
        FireBulletPattern(215, 143, c.movementKind, c.pattern, Level);
        ExpectVolley(c.shots, 215, 143);
    }
}

TEST_F(EnemyBulletTest, SlantedBulletsUseExactTwentyAndFortyDegrees) {
    LoadEnemyBullets();
    Level = 0;
    FireBulletPattern(0, 0, 0, 5, Level);
    EXPECT_EQ(seams::BulletSlot(198).motionA, 5 * std::cos(20 * Pi / 180));
    EXPECT_EQ(seams::BulletSlot(197).motionB, -5 * std::sin(20 * Pi / 180));
    EXPECT_EQ(seams::BulletSlot(196).motionA, 5 * std::cos(40 * Pi / 180));
    EXPECT_EQ(seams::BulletSlot(195).motionA, -5 * std::cos(40 * Pi / 180));
    EXPECT_EQ(seams::BulletSlot(195).motionB, -5 * std::sin(40 * Pi / 180));
}

TEST_F(EnemyBulletTest, APatternIsCutShortByAFullPool) {
    // The fillers take slots 199 down to 5, which leaves 4 to 0 for the pattern.
    for (int i = 0; i < 195; ++i) {
        SpawnEnemyBullet(BulletKind::Straight, 0, 1, 1, 0, 0, 0);
    }
    Level = 0;
    // Pattern 7 asks for thirteen bullets. The first five in spawn order get slots 4 to 0 and the
    // other eight are dropped, with no filler replaced.
    FireBulletPattern(300, 200, 0, 7, Level);
    EXPECT_EQ(LiveBullets(), 200);
    const double offsets[] = {180, -180, -150, 150, -120};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(seams::BulletSlot(4 - i).kind, BulletKind::Aimed) << i;
        EXPECT_EQ(seams::BulletSlot(4 - i).motionA, offsets[i]) << i;
        EXPECT_EQ(seams::BulletSlot(4 - i).x, 300) << i;
    }
    FireBulletPattern(300, 200, 0, 0, Level);
    EXPECT_EQ(LiveBullets(), 200);
}

TEST_F(EnemyBulletTest, AimedAndTrackingBulletsOfAPatternTakeTheShipAsTarget) {
    SetEntry(HitGroup::PlayerShip, 0, 345, 612, true, 0);
    // Pattern 6 puts four Aimed bullets in slots 199 to 196 and pattern 4 one Tracking bullet in
    // 195. The target is read at spawn, so no update is needed.
    FireBulletPattern(100, 100, 1, 6, Level);
    FireBulletPattern(100, 100, 1, 4, Level);
    for (int slot = 195; slot <= 199; ++slot) {
        EXPECT_EQ(seams::BulletSlot(slot).targetX, 345);
        EXPECT_EQ(seams::BulletSlot(slot).targetY, 612);
    }
}

struct RollCase {
    int level;
    int movementKind;
    int highest; // the roll is drawn from 0..highest
};

// Pattern 0 spawns a single bullet, so the number of live bullets equals the number of shots
// fired.
Invader FiringInvader(int movementKind) {
    Invader inv;
    inv.x = 222;
    inv.y = 111;
    inv.movementKind = movementKind;
    inv.firePattern = 0;
    inv.alive = true;
    return inv;
}

// Kind 0 rolls up to 3200 - 20 * Level through Level 150, then up to a fixed 100: Level 150 gives
// 200 and Level 151 gives 100, not 180. Kind 1 rolls up to 1800 - 10 * Level through Level 160.
TEST_F(EnemyBulletTest, TheFireRollRangeFollowsTheLevel) {
    const RollCase cases[] = {
        {0, 0, 3200},   {0, 1, 1800},  {1, 0, 3180},  {50, 0, 2200}, {50, 1, 1300},
        {100, 0, 1200}, {100, 1, 800}, {150, 0, 200}, {151, 0, 100}, {300, 0, 100},
        {150, 1, 300},  {151, 1, 290}, {160, 1, 200}, {159, 1, 210},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Level " << c.level << " kind " << c.movementKind);
        const auto range = std::uint64_t(c.highest) + 1;
        // A roll of 0 in this range fires.
        LoadEnemyBullets();
        Level = c.level;
        Reseed(test::FindSeed([&](std::uint64_t v) { return v % range == 0; }));
        FiringInvader(c.movementKind).Fire();
        EXPECT_EQ(LiveBullets(), 1);
        EXPECT_EQ(seams::BulletSlot(199).x, 222);
        EXPECT_EQ(seams::BulletSlot(199).y, 111);
        EXPECT_EQ(test::DrawsTaken(seed), 1);
        // A draw that would be 0 in a range one smaller or one larger does not.
        for (std::uint64_t other : {range - 1, range + 1}) {
            LoadEnemyBullets();
            Reseed(test::FindSeed([&](std::uint64_t v) { return v % other == 0 && v % range; }));
            FiringInvader(c.movementKind).Fire();
            EXPECT_EQ(LiveBullets(), 0) << "range " << other;
            EXPECT_EQ(test::DrawsTaken(seed), 1);
        }
    }
}

// At Level 161 the kind 1 formula would still give 190, so the stop is a separate rule. It must
// come before the draw, or the shared random sequence would advance.
TEST_F(EnemyBulletTest, AboveLevel160KindOneNeverFiresAndDrawsNothing) {
    for (int level : {161, 162, 400}) {
        SCOPED_TRACE(level);
        LoadEnemyBullets();
        Level = level;
        Reseed(77);
        for (int frame = 0; frame < 500; ++frame) {
            FiringInvader(1).Fire();
        }
        EXPECT_EQ(LiveBullets(), 0);
        EXPECT_EQ(test::DrawsTaken(seed), 0);
    }
}

TEST_F(EnemyBulletTest, AnInvaderCanFireInConsecutiveFrames) {
    Level = 155;            // kind 0 draws from 0..100
    std::uint64_t both = 1; // a generator whose first two rolls are both 0
    // Only about one seed in 101 * 101 = 10201 gives two such rolls in a row, hence the search.
    while (test::RawDraw(both, 0) % 101 != 0 || test::RawDraw(both, 1) % 101 != 0) {
        ++both;
    }
    Reseed(both);
    Invader inv = FiringInvader(0);
    inv.firePattern = 2;
    inv.Fire();
    inv.Fire();
    EXPECT_EQ(LiveBullets(), 2);
    EXPECT_EQ(seams::BulletSlot(199).kind, BulletKind::Tracking);
    // The Level part is an integer division: 155 / 8 is 19, so the speed is 28.
    EXPECT_EQ(seams::BulletSlot(198).motionB, 9 + 155 / 8);
}

} // namespace
