// The ship's record after a reset, movement and bounds, the shape morph, and what the ship
// publishes at the end of its update.
#include "hit/hit_registry.h"
#include "kit/replay.h"
#include "player/hud.h"
#include "player/player.h"
#include "scenery/scenery.h"
#include "seams/seams.h"
#include "support/player_session.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

// Key bits as a replay stores them; they are joined with | for keys held in the same Frame.
constexpr std::uint8_t Left = kit::ReplayLeft;
constexpr std::uint8_t Right = kit::ReplayRight;
constexpr std::uint8_t Up = kit::ReplayUp;
constexpr std::uint8_t Down = kit::ReplayDown;

} // namespace

TEST(PlayerShip, ResetGivesTheStartingRecordButKeepsShapeAndSpecialTimers) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    // The values set here differ from the starting ones, so the checks after LoadPlayer can tell a
    // field that was reset from one that was left alone. Dot 3 and the Speed timer must come
    // through unchanged.
    seams::SetShapeDot(3, 7, 0);
    seams::SetSpecialTimer(ShipType::Speed, 50);
    seams::SetShipHp(-2);
    seams::DestroyShip();
    seams::SetQuorvLevel(6);
    LoadPlayer();
    EXPECT_EQ(ship.x, 300.0);
    EXPECT_EQ(ship.y, 500.0);
    EXPECT_EQ(ship.hp, 5);
    EXPECT_EQ(ship.alive, 1);
    EXPECT_EQ(int(ship.shipType), 0);
    EXPECT_EQ(ship.speedFactor, 2);
    EXPECT_EQ(ship.baseSpeed, 5);
    EXPECT_EQ(ship.weaponLevel, 1);
    EXPECT_EQ(ship.gunSpeed, 10);
    EXPECT_EQ(ship.fireInterval, 40);
    EXPECT_EQ(ship.fireCooldown, 0);
    EXPECT_EQ(ship.quorvLevel, 0);
    EXPECT_EQ(ship.shapeX[3], 7);
    // Speed is type 2, so its timer is entry 2.
    EXPECT_EQ(ship.specialTimer[2], 50);
}

TEST(PlayerShip, StepPerFrameFollowsTheShipType) {
    // (speedFactor x 5) / 2, truncated.
    const std::tuple<int, int> cases[] = {{0, 5}, {1, 2}, {2, 10}, {3, 7}};
    for (const auto& [type, step] : cases) {
        test::PlayerSession game;
        const Player& ship = game.Ship();
        seams::SetShipType(ShipType(type));
        game.Frame(Right);
        EXPECT_EQ(ship.x, 300.0 + step) << "type " << type;
        // One step right and two left end one step left of the start: for type 3, 307, 300, 293.
        // Each of the three moves is counted.
        game.Frame(Left);
        game.Frame(Left);
        EXPECT_EQ(ship.x, 300.0 - step) << "type " << type;
        EXPECT_EQ(ship.moveCount, 3) << "type " << type;
    }
}

TEST(PlayerShip, LeftAndRightTogetherCancelButBothCount) {
    test::PlayerSession game;
    game.Frames(4, Left | Right);
    EXPECT_EQ(game.Ship().x, 300.0);
    // Four Frames with two keys each make 8 moves, although the position never changes.
    EXPECT_EQ(game.Ship().moveCount, 8);
}

TEST(PlayerShip, UpAndDownMoveOnlyFromQuorvLevelTwo) {
    // Level, final y and moves counted. At level 2 the two Up Frames give 500 - 10 = 490, and the
    // Up and Down Frame cancels out but adds 2 to the count, making 4. Below level 2 the keys
    // neither move the ship nor count.
    const std::tuple<int, double, int> cases[] = {{0, 500.0, 0}, {1, 500.0, 0}, {2, 490.0, 4}};
    for (const auto& [level, y, moves] : cases) {
        test::PlayerSession game;
        const Player& ship = game.Ship();
        seams::SetQuorvLevel(level);
        game.Frames(2, Up);
        game.Frame(Up | Down);
        EXPECT_EQ(ship.y, y) << "level " << level;
        EXPECT_EQ(ship.moveCount, moves) << "level " << level;
    }
}

TEST(PlayerShip, PositionIsClampedToTheField) {
    // Start position, keys, Frames: the end position.
    struct Case {
        double x, y;
        std::uint8_t keys;
        int frames;
        double endX, endY;
    };
    // Both axes run from 0 to 636. A step that would cross an edge stops on it: 634 + 5 = 639
    // becomes 636, and 3 - 5 = -2 becomes 0. The last case would travel 1000 pixels without the
    // limit.
    const Case cases[] = {
        {634, 300, Right, 1, 636, 300},   {636, 300, Right, 1, 636, 300},
        {3, 300, Left, 1, 0, 300},        {0, 300, Left, 3, 0, 300},
        {300, 2, Up, 1, 300, 0},          {300, 633, Down, 2, 300, 636},
        {300, 500, Right, 200, 636, 500},
    };
    for (const Case& c : cases) {
        test::PlayerSession game;
        const Player& ship = game.Ship();
        // Below level 2 the Up and Down cases would not move at all.
        seams::SetQuorvLevel(2);
        seams::PlaceShip(c.x, c.y);
        game.Frames(c.frames, c.keys);
        EXPECT_EQ(ship.x, c.endX) << c.x << "," << c.y;
        EXPECT_EQ(ship.y, c.endY) << c.x << "," << c.y;
    }
}

TEST(PlayerShip, GrowsFromAPointIntoTheNormalShapeInTwentyFrames) {
    test::PlayerSession game;
    const std::string first = game.Frame();
    // Dot 0 stays at the centre, dot 1 has moved one pixel each way.
    const auto dots = test::LinesStarting(first, "I data/plp.png");
    ASSERT_EQ(dots.size(), 26u);
    EXPECT_EQ(dots[0], "I data/plp.png 300 500");
    EXPECT_EQ(dots[1], "I data/plp.png 300 500");
    EXPECT_EQ(dots[2], "I data/plp.png 301 501");
    EXPECT_EQ(dots[3], "I data/plp.png 299 501");
    // With the first Frame this makes 19, so dot 5 is one pixel short of its x target of 20. The
    // Frame drawn below is the twentieth and completes the shape.
    game.Frames(18);
    EXPECT_EQ(game.Ship().shapeX[5], 19); // dot 5 has the farthest target, (20, 16)
    const auto last = test::LinesStarting(game.Frame(), "I data/plp.png");
    // Draws come in mirrored pairs, so entries 10 and 11 are dot 5 at 300 + 20 and 300 - 20. Each
    // axis moves on its own and stops at its target: dot 5 reaches y 16 in Frame 16, while x goes
    // on to Frame 20.
    const std::string normal[26] = {
        "300 500", "300 500", "304 504", "296 504", "316 512", "284 512", "308 512",
        "292 512", "300 512", "300 512", "320 516", "280 516", "316 516", "284 516",
        "308 516", "292 516", "300 516", "300 516", "320 520", "280 520", "316 520",
        "284 520", "308 520", "292 520", "300 520", "300 520"};
    ASSERT_EQ(last.size(), 26u);
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(last[std::size_t(i)], "I data/plp.png " + normal[i]) << "draw " << i;
    }
}

TEST(PlayerShip, MorphsOnePixelPerFrameTowardTheNewType) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    game.Frames(20);                 // the Normal shape
    seams::SetShipType(ShipType(3)); // Snyper: dot 0 (0,0), dot 9 (24, 40), dot 12 (0, 40)
    game.Frame();
    // Dot 9 leaves its Normal place (20, 20) and dot 12 leaves (0, 20), each axis one pixel closer
    // to the Snyper target.
    EXPECT_EQ(ship.shapeX[9], 21);
    EXPECT_EQ(ship.shapeY[9], 21);
    EXPECT_EQ(ship.shapeY[12], 21);
    game.Frames(18);
    EXPECT_EQ(ship.shapeY[12], 39); // 20 to 40 takes 20 Frames
    game.Frame();
    EXPECT_EQ(ship.shapeY[12], 40);
    // The x of dot 9 had only 4 pixels to go, so it arrived long ago and has stayed at 24 while y
    // went on to 40.
    EXPECT_EQ(ship.shapeX[9], 24);
    seams::SetShipType(ShipType(2)); // Speed: dot 0 stays, dot 12 (16, 40)
    // Dot 12 goes from (0, 40) to (16, 40): 16 Frames for x, while y is already in place and must
    // not drift.
    game.Frames(16);
    EXPECT_EQ(ship.shapeX[12], 16);
    EXPECT_EQ(ship.shapeY[12], 40);
}

TEST(PlayerShip, PublishesItsPositionAndCopiesEveryFrame) {
    test::PlayerSession game;
    seams::SetQuorvLevel(3);
    seams::SetShipType(ShipType::Speed);
    // Speed moves 10 pixels per Frame and level 3 permits Up, so one Frame takes the ship from
    // (300, 500) to (310, 490).
    game.Frame(Right | Up);
    EXPECT_EQ(EntryX(HitGroup::PlayerShip, 0), 310);
    EXPECT_EQ(EntryY(HitGroup::PlayerShip, 0), 490);
    // A single pixel at the ship's new position must already count as occupied, so the registry
    // entry follows the move within the same Frame.
    EXPECT_FALSE(IsClear(HitGroup::PlayerShip, 310, 490, 1, 1));
    EXPECT_EQ(seams::Hud().game.quorvLevel, 3);
    // The HUD and the scenery each hold their own copy of the game values, so both are checked.
    EXPECT_EQ(seams::Scenery().game.quorvLevel, 3);
    EXPECT_EQ(seams::Hud().game.shipType, ShipType::Speed);
}

TEST(PlayerShip, ADestroyedShipOnlyPublishesAndStaysInTheRegistry) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    game.Frames(3, Right);
    seams::DestroyShip();
    // The total is passed back unchanged; only the graze timer is set, to 5.
    seams::SetGraze(ship.grazeTotal, 5);
    seams::SetBannerTimer(9);
    seams::SetFireCooldown(12);
    seams::SetQuorvLevel(4);
    // The keys ask for movement and fire, and three timers are running. For a destroyed ship none
    // of this may change anything: x stays at 300 + 3 x 5 = 315, the move count at 3, and the
    // timers where they were set.
    game.Frames(3, Left | kit::ReplayZ);
    EXPECT_EQ(ship.x, 315.0);
    EXPECT_EQ(ship.grazeTimer, 5);
    EXPECT_EQ(ship.bannerTimer, 9);
    EXPECT_EQ(ship.fireCooldown, 12);
    EXPECT_EQ(ship.moveCount, 3);
    EXPECT_FALSE(IsPlayerAlive());
    EXPECT_FALSE(IsClear(HitGroup::PlayerShip, 315, 500, 20, 5));
    // The level was changed after the ship was destroyed, so a 4 here shows that publishing goes
    // on without it.
    EXPECT_EQ(seams::Hud().game.quorvLevel, 4);
}

TEST(PlayerShip, AfterARestartTheShipMorphsFromItsLastShape) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    seams::SetShipType(ShipType::Snyper);
    // The longest way is dot 9's y, from 0 to 40, which takes all 40 Frames.
    game.Frames(40); // the Snyper shape
    seams::DestroyShip();
    // The reset returns the type to Normal but leaves the dots where they are, so the next Frame
    // starts shrinking from the Snyper shape instead of growing from a point.
    LoadPlayer();
    game.Frame();
    EXPECT_EQ(ship.shapeX[9], 23); // Snyper 24, Normal 20
    EXPECT_EQ(ship.shapeY[9], 39); // Snyper 40, Normal 20
    EXPECT_EQ(ship.shapeY[0], 0);
}
