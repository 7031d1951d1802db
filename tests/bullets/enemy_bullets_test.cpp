// The enemy bullet pool: free slots, the three motion kinds, hits, bounds and drawing angles.
#include "bullets/enemy_bullets.h"
#include "frame/frame.h"
#include "hit/hit_registry.h"
#include "seams/seams.h"
#include "support/invaders_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace {

using seams::LiveBullets;
using test::EnemyBulletTest;

constexpr double Pi = std::numbers::pi;

// One entry serves two purposes: its position is the target that bullets read, and its present
// flag decides whether they can hit the ship.
void PutShip(int x, int y) {
    SetEntry(HitGroup::PlayerShip, 0, x, y, true, 0);
}

// The one drawing line of the bullets, as the trace writes it.
std::string Drawn(test::KitSession& session) {
    // Sounds or drawing from earlier steps would otherwise end up in the compared text.
    session.ClearTrace();
    DrawEnemyBullets();
    return session.Since();
}

// Positions are whole pixels that the caller has already truncated. The angle is compared to six
// decimals only, so the bit-exact tests check the bullet's position as well as this line.
std::string DrawLine(const char* image, int cx, int cy, double angle) {
    char line[128];
    std::snprintf(line, sizeof line, "J data/%s %d %d 1.000 %.6f\n", image, cx, cy, angle);
    return line;
}

// With zero motion an update leaves the bullet where it was put, so bounds and contact are tested
// at exactly the given point.
void SpawnStill(double x, double y) {
    SpawnEnemyBullet(BulletKind::Straight, 0, x, y, 0, 0, 0);
}

TEST_F(EnemyBulletTest, SpawnTakesTheHighestFreeSlotAndAFullPoolDropsIt) {
    SpawnStill(10, 10);
    EXPECT_TRUE(seams::BulletSlot(199).alive);
    for (int i = 0; i < 199; ++i) {
        SpawnStill(10, 10);
    }
    EXPECT_EQ(LiveBullets(), 200);
    // The pool is full, so this request must vanish without overwriting a live bullet; the loop
    // below would find its x of 500.
    SpawnEnemyBullet(BulletKind::Aimed, 3, 500, 500, 7, 8, 9);
    EXPECT_EQ(LiveBullets(), 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(seams::BulletSlot(i).x, 10) << i;
    }
    // Slot 5 is freed first, yet the next spawn must take 17: the choice goes by slot number, not
    // by the order of release. Each new x equals the slot it should land in.
    seams::RemoveBullet(5);
    seams::RemoveBullet(17);
    SpawnStill(17, 0);
    SpawnStill(5, 0);
    EXPECT_EQ(seams::BulletSlot(17).x, 17);
    EXPECT_EQ(seams::BulletSlot(5).x, 5);
    EXPECT_EQ(LiveBullets(), 200);
}

TEST_F(EnemyBulletTest, SpawnFillsTheRecordAndTakesTheShipAsTarget) {
    PutShip(321, 654);
    SpawnEnemyBullet(BulletKind::Aimed, 3, 100.5, 200.25, -30, 4.5, 3.9);
    const EnemyBullet& b = seams::BulletSlot(199);
    EXPECT_TRUE(b.alive);
    EXPECT_EQ(b.kind, BulletKind::Aimed);
    EXPECT_EQ(b.image, 3);
    EXPECT_EQ(b.x, 100.5);
    EXPECT_EQ(b.y, 200.25);
    EXPECT_EQ(b.motionA, -30);
    EXPECT_EQ(b.motionB, 4.5);
    EXPECT_EQ(b.speed, 3) << "truncated";
    // The launch point is not recorded at spawn. The first update does that, and until then the
    // bullet is drawn as aimed from its current position.
    EXPECT_EQ(b.started, 0);
    EXPECT_EQ(b.targetX, 321);
    EXPECT_EQ(b.targetY, 654);
}

// The field is open at both ends on both axes: a bullet stays while its coordinate is above -100
// and below 800, so -100 and 800 themselves are outside.
TEST_F(EnemyBulletTest, BulletsLeaveAtTheFieldBounds) {
    const std::tuple<double, double, bool> cases[] = {
        {-100, 300, false},   {-99.5, 300, true}, {800, 300, false}, {799.5, 300, true},
        {300, -100, false},   {300, -99.5, true}, {300, 800, false}, {300, 799.5, true},
        {-100.5, 300, false}, {300, 812, false},
    };
    for (const auto& [x, y, stays] : cases) {
        SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
        LoadEnemyBullets();
        SpawnStill(x, y);
        UpdateEnemyBullets();
        EXPECT_EQ(seams::BulletSlot(199).alive, stays);
        // Published before the test: the ship can still count it in this Frame.
        EXPECT_EQ(SumOverlaps(HitGroup::EnemyBullets, int(x), int(y), 0.5, 0.5), 1);
        // A removed bullet has no entry after the next update, while a surviving one is published
        // again.
        UpdateEnemyBullets();
        EXPECT_EQ(SumOverlaps(HitGroup::EnemyBullets, int(x), int(y), 0.5, 0.5), stays ? 1 : 0);
    }
}

TEST_F(EnemyBulletTest, BulletsTouchingTheShipOrAnExShotAreRemoved) {
    // Ship at (300, 500), an ex-shot at (100, 100) for some cases.
    const std::tuple<double, double, bool, bool, int> cases[] = {
        // x, y, ex-shot present, stays, counted by the ship's box. The table holds whole
        // pixels: a bullet at 280.1 is removed, but its entry at 280 lies on the box edge.
        {319.9, 504.9, false, false, 1}, {280.1, 495.1, false, false, 0},
        {320, 500, false, true, 0},      {300, 505, false, true, 0},
        {139.9, 139.9, true, false, 0},  {140, 100, true, true, 0},
        {100, 60, true, true, 0},        {139.9, 139.9, false, true, 0},
    };
    // Contact is strict and uses the unrounded position. The ship reaches 20 by 5 pixels from its
    // centre, an ex-shot 40 by 40: x 319.9 touches the ship at 300 and x 320 does not. The
    // published entry is truncated, so 280.1 touches at a distance of 19.9 but is stored as 280,
    // exactly 20 away, and is not counted.
    for (const auto& [x, y, exShot, stays, counted] : cases) {
        SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
        ClearHitRegistry();
        LoadEnemyBullets();
        PutShip(300, 500);
        // The exShot flag is passed as the entry's present flag. An absent entry keeps its
        // coordinates but must not remove the bullet, as the last case shows.
        SetEntry(HitGroup::ExShots, 3, 100, 100, exShot, 1);
        SpawnStill(x, y);
        UpdateEnemyBullets();
        EXPECT_EQ(seams::BulletSlot(199).alive, stays);
        // What the ship counts later in the same Frame.
        EXPECT_EQ(SumOverlaps(HitGroup::EnemyBullets, 300, 500, 20, 5), counted);
        EXPECT_EQ(IsClear(HitGroup::ExShots, 100, 100, 1, 1), !exShot) << "ex-shot untouched";
    }
}

// The image centre lies 32 pixels right of and below the position. The angle is Pi / 2 -
// atan2(motionB, motionA), so straight down, with motionB -5, gives Pi.
TEST_F(EnemyBulletTest, StraightBulletsStepByTheirMotion) {
    SpawnEnemyBullet(BulletKind::Straight, 0, 300, 100, 0, -5, 0);
    EXPECT_EQ(Drawn(*session), DrawLine("es.png", 332, 132, Pi)) << "drawn before its first move";
    UpdateEnemyBullets();
    UpdateEnemyBullets();
    EXPECT_EQ(seams::BulletSlot(199).x, 300);
    EXPECT_EQ(seams::BulletSlot(199).y, 110);
    EXPECT_EQ(Drawn(*session), DrawLine("es.png", 332, 142, Pi));

    LoadEnemyBullets();
    const double a = 6 * std::cos(2 * Pi / 9);
    const double b = -6 * std::sin(2 * Pi / 9);
    SpawnEnemyBullet(BulletKind::Straight, 0, 300.9, 100.9, a, b, 0);
    UpdateEnemyBullets();
    EXPECT_EQ(seams::BulletSlot(199).x, 300.9 + a);
    EXPECT_EQ(seams::BulletSlot(199).y, 100.9 - b);
    // Truncation comes after the 32 is added. Truncating the position first would give other
    // pixels for negative coordinates.
    EXPECT_EQ(Drawn(*session), DrawLine("es.png", int(300.9 + a + 32), int(100.9 - b + 32),
                                        Pi / 2 - std::atan2(b, a)));
}

// The steps are screen pixels at speed 3, with y growing downward. A drawAngle of 0 means flying
// straight down, and positive angles turn clockwise, so flight to the left is Pi / 2.
struct AimedCase {
    const char* what;
    double offset;
    int shipX, shipY;
    double stepX, stepY; // expected motion per Frame
    double drawAngle;
};

TEST_F(EnemyBulletTest, AimedBulletsFlyStraightFromTheirLaunchPoint) {
    // The direction comes from an arc cosine of the horizontal share, which cannot tell above from
    // below. A target above is therefore mirrored downward: the ship at y 20 still gives a step of
    // +3. For the target at (600, 500) the offset is (300, 400) over 500, so the step is 3 * 0.6 =
    // 1.8 and 3 * 0.8 = 2.4. A bullet launched on its target has no direction and falls back to
    // straight down, and its turn still applies.
    const AimedCase cases[] = {
        {"target level to the right", 0, 500, 100, 3, 0, -Pi / 2},
        {"target level to the left", 0, 100, 100, -3, 0, Pi / 2},
        {"target straight below", 0, 300, 400, 0, 3, 0},
        {"target straight above: mirrored downward", 0, 300, 20, 0, 3, 0},
        {"target below to the right", 0, 600, 500, 1.8, 2.4, -std::acos(-0.6) + Pi / 2},
        {"turned 90 degrees from straight down", 90, 300, 400, -3, 0, Pi / 2},
        {"turned -90 degrees from straight down", -90, 300, 400, 3, 0, -Pi / 2},
        {"turned 180 degrees", 180, 300, 400, 0, -3, Pi},
        {"launched on its target: straight down", 0, 300, 100, 0, 3, 0},
        {"launched on its target, turned 30", 30, 300, 100, -1.5, 3 * std::cos(Pi / 6), Pi / 6},
    };
    for (const AimedCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearHitRegistry();
        LoadEnemyBullets();
        PutShip(c.shipX, c.shipY);
        SpawnEnemyBullet(BulletKind::Aimed, 3, 300, 100, c.offset, 0, 3);
        // The image of an Aimed bullet is centred 64 pixels below its position, not 32.
        EXPECT_EQ(Drawn(*session), DrawLine("es4.png", 332, 164, c.drawAngle)) << "before moving";
        // The move also keeps the two cases launched on the ship alive, as contact in the first
        // update would remove them.
        PutShip(0, 700); // the target was taken at spawn
        double x = 300, y = 100;
        for (int frame = 1; frame <= 20; ++frame) {
            UpdateEnemyBullets();
            x += c.stepX;
            y += c.stepY;
            ASSERT_TRUE(seams::BulletSlot(199).alive);
            EXPECT_NEAR(seams::BulletSlot(199).x, x, 1e-9) << "frame " << frame;
            EXPECT_NEAR(seams::BulletSlot(199).y, y, 1e-9) << "frame " << frame;
        }
        EXPECT_EQ(seams::BulletSlot(199).startX, 300);
        EXPECT_EQ(seams::BulletSlot(199).startY, 100);
        EXPECT_EQ(Drawn(*session), DrawLine("es4.png", int(seams::BulletSlot(199).x + 32),
                                            int(seams::BulletSlot(199).y + 64), c.drawAngle));
    }
}

TEST_F(EnemyBulletTest, AimedBulletsUseTheFormulaBitForBit) {
    // The exact double arithmetic decides where a position is truncated.
    PutShip(457, 611);
    SpawnEnemyBullet(BulletKind::Aimed, 3, 175, 143, -60, 0, 4);
    double x = 175, y = 143;
    // The difference is launch point minus target, which is why the steps below are subtracted.
    const double dx = 175.0 - 457.0, dy = 143.0 - 611.0;
    // Theta is computed once, outside the loop: launch point and target are both fixed, so the
    // direction stays constant in flight.
    const double theta = std::acos(dx / std::sqrt(dx * dx + dy * dy));
    const double alpha = -60 * Pi / 180;
    for (int frame = 0; frame < 40; ++frame) {
        UpdateEnemyBullets();
        x -= 4 * std::cos(alpha - theta);
        y -= 4 * std::sin(alpha - theta);
        // Stops at the first differing frame, since every later position builds on it.
        ASSERT_EQ(seams::BulletSlot(199).x, x);
        ASSERT_EQ(seams::BulletSlot(199).y, y);
    }
    EXPECT_EQ(Drawn(*session),
              DrawLine("es4.png", int(x + 32), int(y + 64), Pi / 2 - theta + -60 * Pi / 180));
}

TEST_F(EnemyBulletTest, AimedOffsetsOfPlusAndMinus180FollowTheSamePath) {
    PutShip(410, 520);
    SpawnEnemyBullet(BulletKind::Aimed, 3, 300, 300, 180, 0, 3);
    SpawnEnemyBullet(BulletKind::Aimed, 3, 300, 300, -180, 0, 3);
    for (int frame = 0; frame < 60; ++frame) {
        UpdateEnemyBullets();
        // The two angles differ by a full turn, but their sines and cosines may differ in the last
        // bits, so a tolerance is needed here.
        EXPECT_NEAR(seams::BulletSlot(199).x, seams::BulletSlot(198).x, 1e-9);
        EXPECT_NEAR(seams::BulletSlot(199).y, seams::BulletSlot(198).y, 1e-9);
    }
    EXPECT_LT(seams::BulletSlot(199).y, 300) << "away from the ship, up the screen";
}

// Each update takes the unit vector from the launch point to the ship's present position, scales
// it by motionB and moves the bullet by it. The negated y step goes into motionA, and drawing adds
// that number, read as degrees, to the angle.
TEST_F(EnemyBulletTest, TrackingBulletsSteerFromTheirLaunchPointTowardTheShipNow) {
    PutShip(300, 500);
    SpawnEnemyBullet(BulletKind::Tracking, 2, 300, 100, 0, 9, 0);
    // Not moved yet: aimed from where it stands, turned by its motionA of 0.
    EXPECT_EQ(Drawn(*session), DrawLine("es3.png", 332, 164, 0.0));
    UpdateEnemyBullets();
    EXPECT_EQ(seams::BulletSlot(199).x, 300);
    EXPECT_EQ(seams::BulletSlot(199).y, 109);
    EXPECT_EQ(seams::BulletSlot(199).motionA, -9);
    // Its last y step, read as degrees: turned 9 degrees counter-clockwise.
    EXPECT_EQ(Drawn(*session), DrawLine("es3.png", 332, 173, -9 * Pi / 180));

    // The ship moves level with the launch point, to its right: the bullet turns at once,
    // whatever its own position.
    PutShip(700, 100);
    UpdateEnemyBullets();
    // Measured from the launch point (300, 100), the ship at (700, 100) is exactly level, so the
    // whole step of 9 goes into x. From the bullet's own y of 109 it would have climbed slightly.
    EXPECT_EQ(seams::BulletSlot(199).x, 309);
    EXPECT_EQ(seams::BulletSlot(199).y, 109);
    EXPECT_EQ(seams::BulletSlot(199).motionA, 0);
    EXPECT_EQ(seams::BulletSlot(199).targetX, 700);
    EXPECT_EQ(Drawn(*session), DrawLine("es3.png", 341, 173, -Pi / 2));

    // Diagonal: 9 pixels a Frame along (3, 4) / 5.
    PutShip(600, 500);
    UpdateEnemyBullets();
    EXPECT_NEAR(seams::BulletSlot(199).x, 309 + 5.4, 1e-12);
    EXPECT_NEAR(seams::BulletSlot(199).y, 109 + 7.2, 1e-12);
    // The step is checked again without tolerance, in the same order of operations as the update.
    EXPECT_EQ(seams::BulletSlot(199).x, 309 - -300.0 / 500.0 * 9);
    EXPECT_EQ(seams::BulletSlot(199).motionA, -400.0 / 500.0 * 9);
    const double angle =
        Pi / 2 - std::acos(-300.0 / 500.0) + seams::BulletSlot(199).motionA * Pi / 180;
    // The drawn pixels are int(346.4) = 346 and int(180.2) = 180.
    EXPECT_EQ(Drawn(*session), DrawLine("es3.png", int(309 + 5.4 + 32), int(116.2 + 64), angle));
}

TEST_F(EnemyBulletTest, TrackingBulletsUseTheFormulaBitForBit) {
    // dx / d first, then times the speed: the other order differs in the last bit here.
    const int ship[][2] = {{0, 600}, {65, 600}, {8, 433}, {182, 600}, {17, 433}};
    SpawnEnemyBullet(BulletKind::Tracking, 2, 1, 100, 0, 10, 0);
    double x = 1, y = 100;
    for (int frame = 0; frame < 25; ++frame) {
        const double px = ship[frame % 5][0], py = ship[frame % 5][1];
        PutShip(int(px), int(py));
        UpdateEnemyBullets();
        // The differences use the fixed launch point (1, 100), not the running x and y.
        const double dx = 1 - px, dy = 100 - py;
        const double d = std::sqrt(dx * dx + dy * dy);
        x -= dx / d * 10;
        // The y step is kept in a variable because motionA must hold this very value.
        const double stepY = dy / d * 10;
        y -= stepY;
        ASSERT_EQ(seams::BulletSlot(199).x, x) << frame;
        ASSERT_EQ(seams::BulletSlot(199).motionA, stepY) << frame;
        ASSERT_EQ(seams::BulletSlot(199).y, y) << frame;
    }
}

// With the ship on the launch point the distance is 0 and there is no direction to divide out. The
// bullet must then step straight down at its full speed.
TEST_F(EnemyBulletTest, TrackingBulletOnTheShipGoesStraightDown) {
    PutShip(250, 300);
    SpawnEnemyBullet(BulletKind::Tracking, 1, 250, 300, 0, 2.0, 0);
    EXPECT_EQ(Drawn(*session), DrawLine("es2.png", 282, 364, 0.0));
    UpdateEnemyBullets(); // the launch point is the ship's position: no direction
    EXPECT_FALSE(seams::BulletSlot(199).alive) << "it touched the ship";
    LoadEnemyBullets();
    PutShip(250, 300);
    SpawnEnemyBullet(BulletKind::Tracking, 1, 250, 300, 0, 2.0, 0);
    SetEntry(HitGroup::PlayerShip, 0, 250, 300, false, 0); // absent, but still the target
    for (int frame = 1; frame <= 3; ++frame) {
        UpdateEnemyBullets();
        EXPECT_EQ(seams::BulletSlot(199).x, 250);
        EXPECT_EQ(seams::BulletSlot(199).y, 300 + 2 * frame);
        EXPECT_EQ(seams::BulletSlot(199).motionA, -2);
    }
    EXPECT_EQ(Drawn(*session), DrawLine("es2.png", 282, 370, -2 * Pi / 180));
}

TEST_F(EnemyBulletTest, TrackingBulletKeepsItsSpeedWhateverTheShipDoes) {
    SpawnEnemyBullet(BulletKind::Tracking, 2, 350, 120, 0, 12, 0);
    const int ship[][2] = {{100, 600}, {600, 650}, {350, 690}, {20, 300}, {690, 121}};
    for (int frame = 0; frame < 30; ++frame) {
        // Absent from the table, so it never removes the bullet, but still its target.
        SetEntry(HitGroup::PlayerShip, 0, ship[frame % 5][0], ship[frame % 5][1], false, 0);
        const double x = seams::BulletSlot(199).x, y = seams::BulletSlot(199).y;
        UpdateEnemyBullets();
        // The step is a unit vector times 12, so its length stays 12 however the ship jumps; only
        // the direction changes.
        EXPECT_NEAR(std::hypot(seams::BulletSlot(199).x - x, seams::BulletSlot(199).y - y), 12,
                    1e-9)
            << frame;
        // Steering must not move the launch point, from which each new direction is measured.
        EXPECT_EQ(seams::BulletSlot(199).startX, 350);
        EXPECT_EQ(seams::BulletSlot(199).startY, 120);
    }
}

// Drawing goes from low slots to high, so the latest spawn, in slot 196, comes first. The freed
// slot 198 leaves no line.
TEST_F(EnemyBulletTest, BulletsAreDrawnInSlotOrderWithTheirImages) {
    PutShip(300, 600);
    SpawnEnemyBullet(BulletKind::Straight, 0, -10.5, 20, 0, -5, 0); // slot 199
    SpawnEnemyBullet(BulletKind::Tracking, 1, 30, 40, 0, 2, 0);     // slot 198
    SpawnEnemyBullet(BulletKind::Tracking, 2, -50.5, 60, 0, 9, 0);  // slot 197
    SpawnEnemyBullet(BulletKind::Aimed, 3, 300, 100, 0, 0, 2);      // slot 196
    seams::RemoveBullet(198);
    // Images 0, 2 and 3 map to es.png, es3.png and es4.png. The bullet at x -50.5 is drawn at
    // trunc(-18.5) = -18, because truncation goes toward zero.
    const std::string expected =
        DrawLine("es4.png", 332, 164, 0.0) +
        DrawLine("es3.png", -18, 124,
                 Pi / 2 - std::acos(-350.5 / std::sqrt(-350.5 * -350.5 + -540.0 * -540.0))) +
        DrawLine("es.png", 21, 52, Pi); // trunc(-10.5 + 32)
    EXPECT_EQ(Drawn(*session), expected);
}

} // namespace
