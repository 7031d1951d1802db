// Damage and death by enemy bullets, the graze bonus, and the ship's bars and texts.
#include "hit/hit_registry.h"
#include "invaders/invaders.h"
#include "kit/replay.h"
#include "player/player.h"
#include "seams/seams.h"
#include "shared/game_record.h"
#include "support/player_session.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

int LiveExplosions(ExplosionKind kind) {
    int count = 0;
    for (const Explosion& e : seams::Explosions()) {
        count += e.alive && e.kind == kind ? 1 : 0;
    }
    return count;
}

} // namespace

// The ship stands at (300, 500) with 5 hit points. A bullet hurts when it is less than 20 away in
// x and less than 5 in y, and grazes when less than 35 and less than 20 away. The edges themselves
// are outside: (19, 0) hurts, (20, 0) just grazes, (35, 0) does neither. A bullet that hurts is
// counted as a graze too.
TEST(PlayerDamage, OnlyBulletsStrictlyInsideTheBoxHurtOrGraze) {
    // Bullet offset from the ship: hit points lost and graze count.
    const std::tuple<int, int, int, int> cases[] = {
        {0, 0, 1, 1},  {19, 0, 1, 1},  {-19, 4, 1, 1}, {20, 0, 0, 1},  {-20, 0, 0, 1},
        {0, 5, 0, 1},  {0, -5, 0, 1},  {0, 4, 1, 1},   {34, 19, 0, 1}, {-34, -19, 0, 1},
        {35, 0, 0, 0}, {-35, 0, 0, 0}, {0, 20, 0, 0},  {0, -20, 0, 0},
    };
    for (const auto& [dx, dy, lost, grazed] : cases) {
        test::PlayerSession game;
        test::PlaceEnemyBullet(7, 300 + dx, 500 + dy);
        game.Frame();
        EXPECT_EQ(game.Ship().hp, 5 - lost) << dx << "," << dy;
        EXPECT_EQ(game.Ship().grazeTotal, grazed) << dx << "," << dy;
        // With one bullet the spark count equals the hit points lost: one for a hit, none for a
        // graze.
        EXPECT_EQ(LiveExplosions(ExplosionKind::Spark), lost) << dx << "," << dy;
    }
}

TEST(PlayerDamage, SeveralBulletsCostOneEachAndMakeOneSpark) {
    test::PlayerSession game;
    test::PlaceEnemyBullet(0, 300, 500);
    test::PlaceEnemyBullet(150, 310, 502);
    // An entry in the same place as a real hit, but marked absent, must cost nothing: 5 - 2 = 3
    // hit points, not 2.
    SetEntry(HitGroup::EnemyBullets, 151, 300, 500, false, 1); // absent
    const std::string frame = game.Frame();
    EXPECT_EQ(game.Ship().hp, 3);
    EXPECT_TRUE(IsPlayerAlive());
    EXPECT_EQ(LiveExplosions(ExplosionKind::Spark), 1);
    EXPECT_EQ(LiveExplosions(ExplosionKind::Burst), 0);
    // The explosion pool is filled from its last slot down, so the first spark is found in slot
    // 299.
    EXPECT_EQ(seams::Explosions()[299].kind, ExplosionKind::Spark);
    EXPECT_EQ(test::CountLines(frame, "J data/ex1.png 332 532 0.300 0.000000"), 1);
    EXPECT_EQ(test::CountLines(frame, "P data/bomb.wav"), 0);
    // The fill's right edge is 350 + 20 per hit point, so 3 points end at 410.
    EXPECT_EQ(test::CountLines(frame, "R 350 645 410 665 105 150 0 1"), 1);
    // A bullet that stays in the box costs again in the next Frame.
    game.Frame();
    // The two bullets take 2 more points, 3 - 2 = 1, and this Frame adds a spark of its own while
    // the first is still alive.
    EXPECT_EQ(game.Ship().hp, 1);
    EXPECT_EQ(LiveExplosions(ExplosionKind::Spark), 2);
}

TEST(PlayerDamage, HpBarColourFollowsTheHitPoints) {
    // Indexed by hit points. Each point adds 20 to the width, takes 50 from red and adds 50 to
    // green: 2 points give 350 + 40 = 390, red 255 - 100 = 155 and green 100.
    const char* const bars[] = {"R 350 645 350 665 255 0 0 1",   "R 350 645 370 665 205 50 0 1",
                                "R 350 645 390 665 155 100 0 1", "R 350 645 410 665 105 150 0 1",
                                "R 350 645 430 665 55 200 0 1",  "R 350 645 450 665 5 250 0 1"};
    for (int hp = 1; hp <= 5; ++hp) {
        test::PlayerSession game;
        seams::SetShipHp(hp);
        const std::string frame = game.Frame();
        EXPECT_EQ(test::CountLines(frame, bars[hp]), 1) << "hp " << hp;
        // The label, the fill and the white outline must follow one another directly, because the
        // outline has to be drawn over the fill.
        EXPECT_NE(frame.find("T 300 650 0 255 0 16 HP:\n" + std::string(bars[hp]) +
                             "\nR 350 645 450 665 255 255 255 0\n"),
                  std::string::npos)
            << frame;
    }
}

// Hit points are not held at zero, so several bullets in the fatal Frame take them below it. The
// fill then runs left of 350 and its colour wraps to eight bits: 1 - 3 = -2 gives an edge at 350 -
// 40 = 310, red 255 + 100 - 256 = 99 and green 256 - 100 = 156.
TEST(PlayerDamage, AFatalFrameShowsGameOverAndBothExplosions) {
    // hit points before, bullets in the box: the HP fill drawn after the fatal Frame.
    const std::tuple<int, int, const char*> cases[] = {
        {1, 1, "R 350 645 350 665 255 0 0 1"},
        {1, 3, "R 350 645 310 665 99 156 0 1"},
        {2, 5, "R 350 645 290 665 149 106 0 1"},
    };
    for (const auto& [hp, bullets, bar] : cases) {
        test::PlayerSession game;
        const Player& ship = game.Ship();
        seams::SetShipHp(hp);
        for (int i = 0; i < bullets; ++i) {
            test::PlaceEnemyBullet(i, 300 + i, 500);
        }
        const std::string frame = game.Frame();
        EXPECT_FALSE(IsPlayerAlive());
        // Bullets after the fatal one in the same Frame still cost a point: 2 - 5 = -3.
        EXPECT_EQ(ship.hp, hp - bullets);
        EXPECT_EQ(ship.grazeTotal, bullets); // the graze step still ran
        // The spark takes slot 299, the burst 298, drawn in slot order.
        EXPECT_NE(frame.find("P data/bomb.wav\nI data/ex1.png 300 500\n"
                             "J data/ex1.png 332 532 0.300 0.000000\n"),
                  std::string::npos)
            << frame;
        EXPECT_EQ(test::LinesStarting(frame, "I data/plp.png").size(), 0u);
        EXPECT_NE(frame.find("T 250 330 255 0 0 16 GAME OVER\n"
                             "T 250 450 255 255 255 16 R key to restert\n"),
                  std::string::npos)
            << frame;
        EXPECT_EQ(test::CountLines(frame, bar), 1) << frame;
    }
}

// The bullet stays in the box for the second Frame, so a ship that still took hits would lose
// another point, graze again and add a spark.
TEST(PlayerDamage, BulletsAfterDeathChangeNothing) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    seams::SetShipHp(1);
    test::PlaceEnemyBullet(0, 300, 500);
    game.Frame();
    const std::string later = game.Frame();
    EXPECT_EQ(ship.hp, 0);
    EXPECT_EQ(LiveExplosions(ExplosionKind::Spark), 1);
    EXPECT_EQ(LiveExplosions(ExplosionKind::Burst), 1);
    EXPECT_EQ(ship.grazeTotal, 1);
    EXPECT_EQ(test::CountLines(later, "T 250 330 255 0 0 16 GAME OVER"), 1);
}

TEST(PlayerGraze, BonusIsPaid118FramesAfterTheLastGrowth) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    score = 40;
    // The offset (30, 10) lies in the graze box but outside the damage box, so the ship grazes
    // without losing a hit point.
    test::PlaceEnemyBullet(3, 330, 510);
    game.Frame();
    test::RemoveEnemyBullet(3);
    EXPECT_EQ(ship.grazeTotal, 1);
    // A graze sets the timer to 1 and the same update advances it, so Frame f ends with timer f +
    // 1 until the payment in Frame 119.
    EXPECT_EQ(ship.grazeTimer, 2);
    std::vector<std::string> texts;
    for (int f = 2; f <= 119; ++f) {
        const std::string frame = game.Frame();
        for (const std::string& line : test::LinesStarting(frame, "T 500 ")) {
            // The panel's QUORV line is also drawn at x 500, so the position alone does not pick
            // out the bonus text.
            if (line.find("ANAP") != std::string::npos) {
                texts.push_back(line);
            }
        }
        // The score must hold still up to Frame 118, which pins the payment to Frame 119 and not
        // merely to some Frame before the end.
        if (f < 119) {
            EXPECT_EQ(score, 40) << "Frame " << f;
        }
    }
    // The bonus is ten points per graze counted: 40 + 1 * 10 = 50.
    EXPECT_EQ(score, 50);
    EXPECT_EQ(ship.grazeTotal, 0);
    EXPECT_EQ(ship.grazeTimer, 0);
    // Timer 3, 6, ... 117: 39 blinks rising from 500 to 489.
    ASSERT_EQ(texts.size(), 39u);
    EXPECT_EQ(texts.front(), "T 500 500 255 255 255 16 ANAP 10");
    EXPECT_EQ(texts.back(), "T 500 489 255 255 255 16 ANAP 10");
}

// Both bullets graze without hurting, at offsets (-30, -10) and (30, 10), so the ship survives the
// long run. Two grazes in each of 50 Frames make 100.
TEST(PlayerGraze, EveryFrameInTheBoxCountsAndPostponesThePayment) {
    test::PlayerSession game;
    const Player& ship = game.Ship();
    score = 0;
    test::PlaceEnemyBullet(0, 270, 490);
    test::PlaceEnemyBullet(1, 330, 510);
    game.Frames(50);
    EXPECT_EQ(ship.grazeTotal, 100);
    // However long the grazing lasts, the timer is put back in each Frame with a graze and ends it
    // at 2.
    EXPECT_EQ(ship.grazeTimer, 2);
    test::RemoveEnemyBullet(0);
    game.Frames(117);
    EXPECT_EQ(ship.grazeTotal, 117 + 100); // one bullet still grazing
    test::RemoveEnemyBullet(1);
    // The timer goes from 2 to 119 in these 117 Frames, one short of the payment. The next Frame
    // pays 217 * 10 = 2170.
    game.Frames(117);
    EXPECT_EQ(score, 0);
    const std::string paid = game.Frame();
    EXPECT_EQ(score, 2170);
    EXPECT_EQ(paid.find("ANAP"), std::string::npos);
}

TEST(PlayerGraze, TextsFreezeWithTheShipAtGameOver) {
    // The timers stop with the ship. The fatal bullet grazes too, so the graze timer restarts at
    // 2 and its text stays off; the banner stays on only if it froze on a multiple of 3.
    const std::tuple<int, int> cases[] = {{1, 1}, {2, 0}};
    // The banner timer starts at 40. One extra Frame and the fatal one leave it at 42, a multiple
    // of 3, so the banner stays on; two extra Frames leave it at 43, so it stays off.
    for (const auto& [extraFrames, bannerShown] : cases) {
        test::PlayerSession game;
        const Player& ship = game.Ship();
        // Four grazes with the timer at 10. The fatal bullet makes the total 5, and the later
        // Frames must neither add to it nor pay it out.
        seams::SetGraze(4, 10);
        seams::SetBannerTimer(40);
        game.Frames(extraFrames);
        seams::SetShipHp(1);
        test::PlaceEnemyBullet(0, 300, 500);
        game.Frame(); // banner timer now 42 or 43
        test::RemoveEnemyBullet(0);
        EXPECT_EQ(ship.grazeTotal, 5);
        for (const std::string& frame : game.Frames(5)) {
            EXPECT_EQ(frame.find("ANAP"), std::string::npos);
            EXPECT_EQ(test::CountLines(frame, "T 300 596 255 255 255 16 Quorvation!"), bannerShown);
        }
        EXPECT_EQ(ship.grazeTimer, 2);
    }
}
