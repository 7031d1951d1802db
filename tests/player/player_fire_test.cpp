// The gun: volleys of each ship type and weapon level, their periods and sound, a full pool, and
// the ship-type choice at the even QUORV levels.
#include "effects/gun_shots.h"
#include "kit/replay.h"
#include "seams/seams.h"
#include "support/player_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A button bit of the replay input, which is combined with direction bits by OR.
constexpr std::uint8_t Z = kit::ReplayZ;

// The fields of a gun shot that the tests compare, as whole numbers. A shot with stopOnHit false
// passes through what it hits.
struct Shot {
    int x, y, vx, upSpeed, damage;
    bool stopOnHit;
};

// EXPECT_EQ on vectors of Shot needs this operator, and uses the stream operator below to print
// the shots when a comparison fails. A new field in Shot must be added to both, or differences in
// it go unnoticed.
bool operator==(const Shot& a, const Shot& b) {
    return a.x == b.x && a.y == b.y && a.vx == b.vx && a.upSpeed == b.upSpeed &&
           a.damage == b.damage && a.stopOnHit == b.stopOnHit;
}

std::ostream& operator<<(std::ostream& out, const Shot& s) {
    return out << "(" << s.x << ", " << s.y << ", vx " << s.vx << ", up " << s.upSpeed
               << ", damage " << s.damage << (s.stopOnHit ? ", stops)" : ", passes)");
}

// The live gun shots in spawn order: an empty pool fills from its last slot down.
std::vector<Shot> ShotsInSpawnOrder() {
    std::vector<Shot> shots;
    const auto& pool = seams::GunShots();
    // The test comes before the decrement, so the unsigned index runs from the last slot to 0 and
    // never wraps. The order is right only if the pool was empty before the volley.
    for (std::size_t i = pool.size(); i-- > 0;) {
        const GunShot& s = pool[i];
        if (s.alive) {
            shots.push_back({int(s.x), int(s.y), int(s.vx), int(s.upSpeed), s.damage, s.stopOnHit});
        }
    }
    return shots;
}

// fireInterval as the level-ups leave it at each QUORV level.
int FireIntervalAt(int level) {
    if (level == 0) {
        return 40;
    }
    // Level 2 gives 18 and each further level takes off 2, down to a floor of 4: level 9 gives 22
    // - 18 = 4, and level 10 would give 2 but stays at 4.
    return level == 1 ? 20 : std::max(4, 22 - 2 * level);
}

// The Frames (counted from 1) in which a volley was fired, over `frames` Frames with Z held.
std::vector<int> VolleyFrames(test::PlayerSession& game, int frames) {
    std::vector<int> volleys;
    for (int f = 1; f <= frames; ++f) {
        // The shot sound stands for the volley, since it is played once however many shots the
        // volley holds.
        if (test::CountLines(game.Frame(Z), "P data/shot.wav") == 1) {
            volleys.push_back(f);
        }
    }
    return volleys;
}

} // namespace

TEST(PlayerFire, EachVolleyHoldsItsShotsInSpawnOrder) {
    // Ship type, weapon level and QUORV level, then the expected volley. Weapon level sets the
    // number of shots and QUORV level their damage.
    struct Case {
        int type, weaponLevel, quorvLevel;
        std::vector<Shot> shots;
    };
    // The damage figures follow the QUORV level. Normal shots do 1 + level, so 6 at level 5.
    // Danmaku shots and the two straight Speed shots do 1 + level / 2 in whole numbers, so 3 at
    // level 5. The slanting Speed shots and the outer Snyper shots do 1 + level, while the first
    // two Snyper shots stay at 1. A Normal ship fires one shot even at weapon level 3, and a Speed
    // ship gains nothing between weapon levels 2 and 4.
    const Case cases[] = {
        {0, 1, 0, {{300, 500, 0, 10, 1, true}}},
        {0, 3, 5, {{300, 500, 0, 10, 6, true}}},
        {1, 1, 2, {{300, 500, 0, 10, 2, true}}},
        {1, 2, 3, {{320, 500, 0, 10, 2, true}, {280, 500, 0, 10, 2, true}}},
        {1,
         3,
         4,
         {{300, 500, 0, 10, 3, true},
          {320, 500, 0, 10, 3, true},
          {280, 500, 0, 10, 3, true},
          {320, 500, 5, 10, 3, true},
          {280, 500, -5, 10, 3, true}}},
        {1,
         4,
         5,
         {{300, 500, 0, 10, 3, true},
          {320, 500, 0, 10, 3, true},
          {280, 500, 0, 10, 3, true},
          {320, 500, 5, 10, 3, true},
          {280, 500, -5, 10, 3, true},
          {320, 500, 10, 10, 3, true},
          {280, 500, -10, 10, 3, true}}},
        {2, 1, 2, {{310, 500, 0, 15, 2, true}, {290, 500, 0, 15, 2, true}}},
        {2,
         2,
         5,
         {{310, 500, 0, 15, 3, true},
          {290, 500, 0, 15, 3, true},
          {320, 500, 3, 15, 6, true},
          {280, 500, -3, 15, 6, true}}},
        {2,
         4,
         5,
         {{310, 500, 0, 15, 3, true},
          {290, 500, 0, 15, 3, true},
          {320, 500, 3, 15, 6, true},
          {280, 500, -3, 15, 6, true}}},
        {3, 1, 2, {{300, 500, 0, 20, 1, false}, {300, 480, 0, 20, 1, false}}},
        {3,
         2,
         3,
         {{300, 500, 0, 20, 1, false},
          {300, 480, 0, 20, 1, false},
          {310, 480, 0, 20, 4, false},
          {290, 480, 0, 20, 4, false},
          {310, 500, 0, 20, 4, false},
          {290, 500, 0, 20, 4, false}}},
    };
    for (const Case& c : cases) {
        test::PlayerSession game;
        seams::SetShipType(ShipType(c.type));
        seams::SetWeaponLevel(c.weaponLevel);
        seams::SetQuorvLevel(c.quorvLevel);
        // The interval is set along with the level, because writing the level directly does not
        // run the level-up that would change it.
        seams::SetFireInterval(FireIntervalAt(c.quorvLevel));
        // 40 is the highest value the cooldown reaches and is enough for every type, so the volley
        // leaves in this first Frame.
        seams::SetFireCooldown(40);
        game.Frame(Z);
        // The shots still stand where they were spawned, such as y 500 with a speed of 10 upwards,
        // because they are not moved in the Frame that fires them.
        EXPECT_EQ(ShotsInSpawnOrder(), c.shots)
            << "type " << c.type << ", weapon level " << c.weaponLevel;
    }
}

TEST(PlayerFire, SnyperVolleyIsTheSameAtWeaponLevelsThreeAndFour) {
    // The first two shots do 1 damage whatever the level, the other eight 1 + 4 = 5. Weapon level
    // 4 must add nothing to them.
    const std::vector<Shot> ten = {{300, 500, 0, 20, 1, false}, {300, 480, 0, 20, 1, false},
                                   {310, 480, 0, 20, 5, false}, {290, 480, 0, 20, 5, false},
                                   {310, 500, 0, 20, 5, false}, {290, 500, 0, 20, 5, false},
                                   {320, 480, 0, 20, 5, false}, {280, 480, 0, 20, 5, false},
                                   {320, 460, 0, 20, 5, false}, {280, 460, 0, 20, 5, false}};
    for (const int weaponLevel : {3, 4}) {
        test::PlayerSession game;
        seams::SetShipType(ShipType(3));
        seams::SetWeaponLevel(weaponLevel);
        seams::SetQuorvLevel(4);
        seams::SetFireInterval(FireIntervalAt(4));
        seams::SetFireCooldown(40);
        game.Frame(Z);
        EXPECT_EQ(ShotsInSpawnOrder(), ten) << "weapon level " << weaponLevel;
    }
}

TEST(PlayerFire, ShotsStartFromTheMovedPosition) {
    test::PlayerSession game;
    seams::SetFireCooldown(40);
    // A Normal ship moves 5 per Frame, so the shot at x 295 shows that movement runs before fire.
    game.Frame(Z | kit::ReplayLeft);
    EXPECT_EQ(ShotsInSpawnOrder(), (std::vector<Shot>{{295, 500, 0, 10, 1, true}}));
}

TEST(PlayerFire, NormalGunFiresInTheFortyFirstFrameAndThenEveryFortyWithItsSound) {
    test::PlayerSession game;
    // The cooldown starts at 0 and is advanced after the fire check, so it first reads 40 in Frame
    // 41. A volley sets it to 0 and the same Frame makes it 1, which puts the next one 40 Frames
    // later. A fourth would come in Frame 161, past the end.
    EXPECT_EQ(VolleyFrames(game, 125), (std::vector<int>{41, 81, 121}));
}

TEST(PlayerFire, VolleyPeriodFollowsTypeAndQuorvLevel) {
    // type, QUORV level: the period in Frames.
    const std::tuple<int, int, int> cases[] = {
        {0, 5, 40}, {1, 2, 18}, {2, 2, 12}, {3, 2, 36}, {2, 4, 9},  {2, 7, 5},
        {1, 9, 4},  {2, 9, 2},  {3, 9, 8},  {3, 6, 20}, {2, 12, 2},
    };
    for (const auto& [type, level, period] : cases) {
        test::PlayerSession game;
        seams::SetShipType(ShipType(type));
        seams::SetQuorvLevel(level);
        seams::SetFireInterval(FireIntervalAt(level));
        seams::SetFireCooldown(40);
        // The first volley comes in Frame 1, so 3 * period + 1 Frames end exactly on the fourth.
        const std::vector<int> volleys = VolleyFrames(game, 3 * period + 1);
        EXPECT_EQ(volleys, (std::vector<int>{1, 1 + period, 1 + 2 * period, 1 + 3 * period}))
            << "type " << type << " level " << level;
    }
}

TEST(PlayerFire, CooldownCountsToFortyAndStaysThere) {
    test::PlayerSession game;
    game.Frames(39);
    EXPECT_EQ(game.Ship().fireCooldown, 39);
    game.Frames(5);
    EXPECT_EQ(game.Ship().fireCooldown, 40);
    // Z held after a long wait fires at once; the cooldown restarts the same Frame.
    game.Frame(Z);
    EXPECT_EQ(game.Ship().fireCooldown, 1);
}

TEST(PlayerFire, EveryVolleyRestartsTheShotSound) {
    // The test sound lasts 10 Frames; a Speed ship at level 9 fires every second Frame.
    test::PlayerSession game;
    seams::SetShipType(ShipType(2));
    seams::SetQuorvLevel(9);
    seams::SetFireInterval(4);
    seams::SetFireCooldown(40);
    EXPECT_EQ(test::LinesStarting(game.Frame(Z), "P data/shot.wav").size(), 1u);
    // Frame 2 falls between volleys. Frame 3 fires while the sound from Frame 1 is still playing,
    // so the sound must be stopped before it is played again.
    game.Frame(Z);
    const std::string third = game.Frame(Z);
    EXPECT_NE(third.find("S data/shot.wav\nP data/shot.wav\n"), std::string::npos) << third;
}

TEST(PlayerFire, AFullPoolStillCountsTheVolleyAndSoundsIt) {
    test::PlayerSession game;
    // These shots have no speed, so they stay at x 100 and keep their slots. A slot taken by the
    // new volley would show the ship's x of 300 instead.
    for (int i = 0; i < 120; ++i) {
        SpawnGunShot(100, 300, 0, 0, 1, true);
    }
    seams::SetFireCooldown(40);
    const std::string frame = game.Frame(Z);
    EXPECT_EQ(game.Ship().fireCooldown, 1); // reset by the volley, then cooled once
    EXPECT_EQ(test::CountLines(frame, "P data/shot.wav"), 1);
    for (const GunShot& s : seams::GunShots()) {
        EXPECT_EQ(s.x, 100.0);
    }
}

TEST(PlayerFire, ShipTypeChoiceWeighsMissesAgainstMoves) {
    // misses, moves, weapon level before: type, speed factor, weapon level after.
    const std::tuple<int, int, int, int, int, int> cases[] = {
        {0, 0, 1, 0, 2, 1},     {5, 5, 1, 0, 2, 1},      {10, 5, 1, 1, 1, 2},
        {250, 199, 2, 1, 1, 3}, {300, 250, 1, 0, 2, 1},  {9, 3, 4, 1, 1, 4},
        {0, 1, 1, 2, 4, 1},     {5, 11, 2, 2, 4, 2},     {5, 10, 1, 3, 3, 1},
        {100, 150, 3, 3, 3, 3}, {300, 2000, 1, 2, 4, 1},
    };
    for (const auto& [misses, moves, before, type, factor, after] : cases) {
        test::PlayerSession game;
        const Player& ship = game.Ship();
        seams::SetQuorvLevel(1);
        seams::SetFireInterval(20);
        // Six kills are what level 1 needs, and level 2 is even, so this one Frame makes the
        // choice.
        seams::SetQuorvKills(6);
        seams::SetMissCount(misses);
        seams::SetMoveCount(moves);
        seams::SetWeaponLevel(before);
        game.Frame();
        EXPECT_EQ(ship.quorvLevel, 2);
        EXPECT_EQ(int(ship.shipType), type) << misses << " misses, " << moves << " moves";
        EXPECT_EQ(ship.speedFactor, factor) << misses << " misses, " << moves << " moves";
        EXPECT_EQ(ship.weaponLevel, after) << misses << " misses, " << moves << " moves";
        EXPECT_EQ(ship.missCount, 0);
        EXPECT_EQ(ship.moveCount, 0);
    }
}

TEST(PlayerFire, NewTypeMovesAndFiresFromTheNextFrame) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    seams::SetQuorvLevel(1);
    seams::SetQuorvKills(6);
    seams::SetMoveCount(50); // no misses: Speed
    seams::SetFireCooldown(40);
    // The choice comes after movement and fire: this Frame is still a Normal one.
    game.Frame(Z | kit::ReplayRight);
    EXPECT_EQ(int(ship.shipType), 2);
    EXPECT_EQ(ship.x, 305.0);
    // A Speed ship would have fired at least two shots, so a single one shows that the Normal gun
    // was still in use.
    EXPECT_EQ(ShotsInSpawnOrder().size(), 1u);
    EXPECT_EQ(ship.fireCooldown, 1); // a change of type leaves the cooldown alone
    game.Frame(kit::ReplayRight);
    // The step has grown from 5 to 10: 300 to 305 as Normal, then 305 to 315 as Speed.
    EXPECT_EQ(ship.x, 315.0);
}
