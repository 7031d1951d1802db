// The QUORV level-up and its banner, the special gauge, the three specials and their timers.
#include "kit/replay.h"
#include "player/player.h"
#include "seams/seams.h"
#include "support/player_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr std::uint8_t X = kit::ReplayX;
constexpr double Pi = std::numbers::pi;

// Ex-shots spawned in the Frame just run: they still stand at the ship's position.
std::vector<ExShot> NewExShots(const Player& ship, double dx = 0) {
    std::vector<ExShot> shots;
    const auto& pool = seams::ExShots();
    for (std::size_t i = pool.size(); i-- > 0;) {
        if (pool[i].alive && pool[i].kind == ExShotKind::Travelling && pool[i].y == ship.y &&
            std::abs(pool[i].x - ship.x) <= dx) {
            shots.push_back(pool[i]);
        }
    }
    return shots;
}

// Flash ex-shots that have not been updated yet.
int NewFlashes() {
    int count = 0;
    for (const ExShot& s : seams::ExShots()) {
        // Flashes appear on a ring around the ship, so age and not position tells which are new.
        // This also works while the ship is moving.
        count += s.alive && s.kind == ExShotKind::Flash && s.age == 0 ? 1 : 0;
    }
    return count;
}

double Degrees(double d) {
    return d * Pi / 180;
}

} // namespace

TEST(PlayerQuorv, FirstLevelNeedsFiveKillsAndDropsTheSurplus) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    seams::SetQuorvKills(4);
    seams::SetMoveCount(9);
    seams::SetMissCount(2);
    game.Frame();
    EXPECT_EQ(ship.quorvLevel, 0);
    // 4 + 3 = 7 kills against the 5 needed. The 2 left over are dropped, not carried towards level
    // 2.
    seams::SetQuorvKills(ship.quorvKills + 3);
    game.Frame();
    EXPECT_EQ(ship.quorvLevel, 1);
    EXPECT_EQ(ship.quorvKills, 0);
    EXPECT_EQ(ship.bannerTimer, 2); // started at 1, advanced at the end of the same update
    EXPECT_EQ(ship.fireInterval, 40);
    // The rise to level 1 keeps the counts for the first ship-type choice.
    EXPECT_EQ(ship.moveCount, 9);
    EXPECT_EQ(ship.missCount, 2);
    // The interval drops to 20 in the first Frame that starts at level 1, one Frame after the rise
    // itself.
    game.Frame();
    EXPECT_EQ(ship.fireInterval, 20);
}

TEST(PlayerQuorv, LevelUpsNeedLevelPlusFiveKills) {
    // level, fireInterval, kills, type: level, fireInterval and type after one Frame.
    const std::tuple<int, int, int, int, int, int, int> cases[] = {
        {1, 40, 5, 0, 1, 20, 0}, {1, 40, 6, 0, 2, 18, 0},  {2, 18, 6, 2, 2, 18, 2},
        {2, 18, 7, 2, 3, 16, 2}, {3, 16, 8, 3, 4, 14, 0},  {8, 6, 13, 2, 9, 4, 2},
        {9, 4, 14, 2, 10, 4, 0}, {10, 4, 40, 1, 11, 4, 1},
    };
    for (const auto& [level, interval, kills, type, newLevel, newInterval, newType] : cases) {
        test::PlayerSession game;
        const Player& ship = game.Ship();
        seams::SetQuorvLevel(level);
        seams::SetFireInterval(interval);
        seams::SetQuorvKills(kills);
        seams::SetShipType(ShipType(type));
        game.Frame();
        const std::string which =
            "level " + std::to_string(level) + ", kills " + std::to_string(kills);
        EXPECT_EQ(ship.quorvLevel, newLevel) << which;
        EXPECT_EQ(ship.fireInterval, newInterval) << which;
        EXPECT_EQ(int(ship.shipType), newType) << which;
        EXPECT_EQ(ship.quorvKills, newLevel == level ? kills : 0) << which;
    }
}

TEST(PlayerQuorv, EveryLevelUpAfterTheFirstClearsTheCounts) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    seams::SetQuorvLevel(2);
    seams::SetQuorvKills(7);
    // 40 moves against 3 misses would pick Speed at an even level, so the unchanged Snyper type
    // shows that no choice was made.
    seams::SetMoveCount(40);
    seams::SetMissCount(3);
    seams::SetShipType(ShipType(3));
    game.Frame();
    EXPECT_EQ(ship.quorvLevel, 3);
    EXPECT_EQ(int(ship.shipType), 3); // odd levels choose no type
    EXPECT_EQ(ship.moveCount, 0);
    EXPECT_EQ(ship.missCount, 0);
}

TEST(PlayerQuorv, BannerBlinksEveryThirdFrameWhileRising) {
    test::PlayerSession game;
    seams::SetQuorvKills(5);
    std::vector<std::string> shown;
    // The timer is 2 after the first Frame, so the first banner, at timer 3, comes in the second
    // Frame and the last, at timer 57, in the 56th. The remaining Frames show that it stays off
    // afterwards.
    for (const std::string& frame : game.Frames(62)) {
        for (const std::string& line : test::LinesStarting(frame, "T 300 ")) {
            // The HP label is also drawn at x 300, so the text has to be checked as well.
            if (line.find("Quorvation!") != std::string::npos) {
                shown.push_back(line);
            }
        }
    }
    // Drawn at banner timer 3, 6, ... 57: 19 Frames, from y 600 up to 595.
    ASSERT_EQ(shown.size(), 19u);
    EXPECT_EQ(shown.front(), "T 300 600 255 255 255 16 Quorvation!");
    // The fourth banner is at timer 12. The text has risen by a tenth of the timer, rounded down:
    // 1 here, and 5 at timer 57.
    EXPECT_EQ(shown[3], "T 300 599 255 255 255 16 Quorvation!");
    EXPECT_EQ(shown.back(), "T 300 595 255 255 255 16 Quorvation!");
    EXPECT_EQ(game.Ship().bannerTimer, 0);
}

TEST(PlayerQuorv, GaugeFillsAtTheRateOfTheShipType) {
    // type: Frames from empty to full.
    const std::tuple<int, int> cases[] = {{1, 400}, {2, 600}, {3, 1200}};
    for (const auto& [type, frames] : cases) {
        test::PlayerSession game;
        const Player& ship = game.Ship();
        seams::SetShipType(ShipType(type));
        game.Frames(frames - 1);
        EXPECT_LT(ship.specialGauge, 1200) << "type " << type;
        const std::string full = game.Frame();
        EXPECT_EQ(ship.specialGauge, 1200) << "type " << type;
        EXPECT_EQ(test::CountLines(full, "T 135 670 0 255 0 16 OK"), 1) << "type " << type;
        EXPECT_EQ(test::CountLines(full, "R 50 670 130 680 255 255 255 1"), 1) << "type " << type;
        // One more Frame at a full gauge must not push it past 1200.
        game.Frame();
        EXPECT_EQ(ship.specialGauge, 1200) << "capped, type " << type;
    }
}

TEST(PlayerQuorv, GaugeBarWidthIsIntegerEightiethsOfTheGauge) {
    // Gauge before the Frame and right edge of the bar after it. The bar is 80 wide for 1200, one
    // pixel per 15 rounded down, starting at x 50: 26 + 3 = 29 gives 1 pixel and an edge at 51, 27
    // + 3 = 30 gives 2 and an edge at 52.
    const std::tuple<int, int> cases[] = {{1197, 130}, {597, 90}, {11, 50},
                                          {12, 51},    {26, 51},  {27, 52}};
    for (const auto& [before, right] : cases) {
        test::PlayerSession game;
        seams::SetShipType(ShipType(1));
        seams::SetSpecialGauge(before);
        const std::string frame = game.Frame(); // +3 this Frame
        EXPECT_EQ(
            test::CountLines(frame, "R 50 670 " + std::to_string(right) + " 680 255 255 255 1"), 1)
            << "gauge " << before + 3;
        EXPECT_EQ(test::CountLines(frame, "R 130 670 50 680 255 255 255 0"), 1);
        EXPECT_EQ(test::CountLines(frame, "T 135 670 0 255 0 16 OK"), before + 3 == 1200 ? 1 : 0);
    }
}

TEST(PlayerQuorv, NormalShipHasNoGaugeAndXDoesNothing) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    for (const std::string& frame : game.Frames(700, X)) {
        // The bar is still drawn, but with no width, as both its edges are at x 50.
        EXPECT_EQ(test::CountLines(frame, "R 50 670 50 680 255 255 255 1"), 1);
    }
    EXPECT_EQ(ship.specialGauge, 0);
    // One timer per ship type, indexed by the type's number, and 0 while that special is not
    // running.
    EXPECT_EQ(ship.specialTimer, (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(PlayerQuorv, SpecialStartsOnlyWithAFullGauge) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    seams::SetShipType(ShipType(3));
    seams::SetSpecialGauge(1199);
    // The trigger is tested before the gauge grows. At 1199 the press fails, and the gauge reaches
    // 1200 later in the same Frame, so the next press is the one that counts.
    game.Frame(X);
    EXPECT_EQ(ship.specialTimer[3], 0);
    EXPECT_EQ(ship.specialGauge, 1200);
    game.Frame(X);
    EXPECT_EQ(ship.specialTimer[3], 2); // triggered and run once in the same Frame
    EXPECT_EQ(ship.specialGauge, 1);    // forced to 0, then grown
}

TEST(PlayerQuorv, DanmakuSpecialFiresThirtyNineTurningBursts) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    seams::SetShipType(ShipType(1));
    seams::SetSpecialGauge(1200);
    std::vector<int> burstFrames;
    for (int f = 1; f <= 125; ++f) {
        // X is pressed in the first Frame alone; after that the special runs on its own timer,
        // called c below.
        game.Frame(f == 1 ? X : 0);
        const std::vector<ExShot> shots = NewExShots(ship);
        if (!shots.empty()) {
            EXPECT_EQ(shots.size(), 4u) << "Frame " << f;
            burstFrames.push_back(f);
        }
        if (f <= 119) {
            // A running special empties the gauge in each Frame before it grows by the Danmaku
            // rate, so it reads 3 throughout and cannot fill for a second trigger.
            EXPECT_EQ(ship.specialGauge, 3) << "Frame " << f;
        }
        if (f == 3) {
            // c = 4: the cross stands at 6 degrees; the second and fourth shots take their
            // cosine a quarter degree further round than their sine.
            ASSERT_EQ(shots.size(), 4u);
            // The angle is 1.5 degrees per count of c, so c = 4 gives 6 degrees. Frame f works
            // with c = f + 1, and a burst comes every third Frame.
            EXPECT_NEAR(shots[0].vx, 3 * std::cos(Degrees(6)), 1e-12);
            EXPECT_NEAR(shots[0].upSpeed, 3 * std::sin(Degrees(6)), 1e-12);
            EXPECT_NEAR(shots[1].vx, 3 * std::cos(Degrees(96.25)), 1e-12);
            EXPECT_NEAR(shots[1].upSpeed, 3 * std::sin(Degrees(96)), 1e-12);
            EXPECT_NEAR(shots[2].vx, 3 * std::cos(Degrees(186)), 1e-12);
            EXPECT_NEAR(shots[2].upSpeed, 3 * std::sin(Degrees(186)), 1e-12);
            EXPECT_NEAR(shots[3].vx, -3 * std::cos(Degrees(96.25)), 1e-12);
            EXPECT_NEAR(shots[3].upSpeed, -3 * std::sin(Degrees(96)), 1e-12);
            EXPECT_FALSE(shots[0].stopOnHit);
        }
        if (f == 117) {
            ASSERT_EQ(shots.size(), 4u); // c = 118: the last burst at 177 degrees
            EXPECT_NEAR(shots[0].vx, 3 * std::cos(Degrees(177)), 1e-12);
        }
        if (f == 119) {
            EXPECT_EQ(ship.specialTimer[1], 0); // c reached 120
        }
    }
    // Bursts come at c = 4, 7, ... 118, which is (118 - 4) / 3 + 1 = 39 of them.
    ASSERT_EQ(burstFrames.size(), 39u);
    EXPECT_EQ(burstFrames.front(), 3);
    EXPECT_EQ(burstFrames[1], 6);
    EXPECT_EQ(burstFrames.back(), 117);
    EXPECT_EQ(ship.specialGauge, 3 + 6 * 3); // growing again from Frame 120
}

TEST(PlayerQuorv, SpeedSpecialPlacesARingOfSixtyFlashesEveryFrame) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    seams::SetShipType(ShipType(2));
    seams::SetSpecialGauge(1200);
    const std::string first = game.Frame(X);
    const auto& pool = seams::ExShots();
    // The first ring fills slots 199 down to 140, k = 0 first, 6 degrees apart.
    EXPECT_EQ(pool[199].x, 350.0);
    EXPECT_EQ(pool[199].y, 500.0);
    EXPECT_EQ(pool[199].vx, 0.0);
    EXPECT_EQ(pool[199].upSpeed, 1.0);
    EXPECT_TRUE(pool[199].stopOnHit);
    EXPECT_NEAR(pool[184].x, 300.0, 1e-9); // k = 15, straight below
    EXPECT_NEAR(pool[184].y, 550.0, 1e-9);
    EXPECT_NEAR(pool[184].vx, 1.0, 1e-12);
    EXPECT_NEAR(pool[169].x, 250.0, 1e-9); // k = 30
    EXPECT_EQ(pool[140].kind, ExShotKind::Flash);
    // The slot after the ring is still free, so the ring holds exactly 60 flashes. They share a
    // single sound.
    EXPECT_FALSE(pool[139].alive);
    EXPECT_EQ(test::CountLines(first, "P data/exshot.wav"), 1);
    EXPECT_EQ(test::LinesStarting(first, "J data/shot.png").size(), 60u);
    EXPECT_EQ(NewFlashes(), 60);
    int ringFrames = 1;
    for (int f = 2; f <= 182; ++f) {
        game.Frame(kit::ReplayLeft);
        const int flashes = NewFlashes();
        // The pool has 200 slots, room for three full rings. A full count in each ring Frame
        // therefore also shows that old flashes give up their slots in time.
        if (flashes == 60) {
            ++ringFrames;
        } else {
            EXPECT_EQ(flashes, 0) << "Frame " << f;
        }
        if (f <= 179) {
            EXPECT_EQ(ship.specialGauge, 2) << "Frame " << f;
        }
    }
    // The timer ends Frame f at f + 1 and returns to 0 on reaching 180, in Frame 179. The Frames
    // after that must place nothing.
    EXPECT_EQ(ringFrames, 179);
    EXPECT_EQ(ship.specialTimer[2], 0);
}

TEST(PlayerQuorv, SnyperSpecialFiresSixBeamsEveryFrame) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    seams::SetShipType(ShipType(3));
    seams::SetSpecialGauge(1200);
    game.Frame(X);
    const auto& pool = seams::ExShots();
    // The beams start 30, 25 and 20 left of the ship, then 30, 25 and 20 right of it, in spawn
    // order from slot 199 down.
    const double xs[] = {270, 275, 280, 330, 325, 320};
    for (std::size_t i = 0; i < 6; ++i) {
        const ExShot& s = pool[199 - i];
        EXPECT_EQ(s.x, xs[i]) << "beam " << i;
        EXPECT_EQ(s.y, 500.0);
        EXPECT_EQ(s.vx, 0.0);
        EXPECT_EQ(s.upSpeed, 30.0);
        EXPECT_EQ(s.kind, ExShotKind::Travelling);
        EXPECT_FALSE(s.stopOnHit);
    }
    EXPECT_FALSE(pool[193].alive);
    int beamFrames = 1;
    for (int f = 2; f <= 181; ++f) {
        game.Frame();
        // The ship stands still here, so new beams are found within 30 of it. Beams from earlier
        // Frames have risen by 30 per Frame and no longer share its y.
        beamFrames += NewExShots(ship, 30).size() == 6 ? 1 : 0;
    }
    EXPECT_EQ(beamFrames, 179);
}

TEST(PlayerQuorv, RunningTimerDrivesTheNewTypesSpecialUntilItsOwnBound) {
    // Started as: changed at a level-up to: new ex-shots per Frame after the change, and the
    // Frame (counted from the trigger) in which the running timer returns to 0.
    struct Case {
        // The misses and moves are chosen to make the level-up pick newType: 5 against 0 gives
        // Danmaku, 0 against 20 Speed, 5 against 10 Snyper and 0 against 0 Normal.
        int startType, misses, moves, newType;
        std::size_t perFrame;
        int lastFrame;
    };
    const Case cases[] = {
        {2, 5, 0, 1, 0, 179},   // Speed special, now Danmaku: no bursts
        {1, 0, 20, 2, 60, 119}, // Danmaku special, now Speed: rings until c = 120
        {1, 5, 10, 3, 6, 119},  // Danmaku special, now Snyper: beams until c = 120
        {3, 0, 0, 0, 0, 179},   // Snyper special, now Normal: nothing
    };
    for (const Case& c : cases) {
        test::PlayerSession game;
        const Player& ship = game.Ship();
        seams::SetShipType(ShipType(c.startType));
        seams::SetQuorvLevel(1);
        seams::SetFireInterval(20);
        seams::SetSpecialGauge(1200);
        // The special starts in the first of these Frames. Holding X does not start it again,
        // because the running special keeps the gauge near empty.
        game.Frames(5, X);
        seams::SetMissCount(c.misses);
        seams::SetMoveCount(c.moves);
        // The kills are added after five Frames, so the rise to level 2 and the change of type
        // fall in Frame 6, with the special already running.
        seams::SetQuorvKills(6);
        game.Frame();
        ASSERT_EQ(int(ship.shipType), c.newType);
        for (int f = 7; f <= 185; ++f) {
            game.Frame();
            // Danmaku and Snyper both make travelling shots, so one count serves them, and it must
            // be 0 for Danmaku and Normal here.
            const std::size_t made =
                c.newType == 2 ? std::size_t(NewFlashes()) : NewExShots(ship, 30).size();
            // The last Frame still counts as running: the shots are made before the timer reaches
            // its bound and returns to 0.
            const bool running = f <= c.lastFrame;
            EXPECT_EQ(made, running ? c.perFrame : 0) << "type " << c.newType << ", Frame " << f;
            if (f == c.lastFrame - 1) {
                // The timer that runs on is the one of the type that started the special, so its
                // bound holds: 120 for Danmaku, 180 for Speed and Snyper, whatever the ship is
                // now.
                EXPECT_GE(ship.specialTimer[std::size_t(c.startType)], 1);
            }
            if (f == c.lastFrame) {
                EXPECT_EQ(ship.specialTimer[std::size_t(c.startType)], 0) << c.newType;
            }
            if (running) {
                // The gauge is still emptied each Frame but grows at the new type's rate, which is
                // 4 - type: 3 for Danmaku, 2 for Speed and 1 for Snyper. Normal has no growth, so
                // it stays at 0.
                EXPECT_EQ(ship.specialGauge, c.newType == 0 ? 0 : 4 - c.newType);
            }
        }
    }
}
