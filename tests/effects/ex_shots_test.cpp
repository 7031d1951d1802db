// The ex-shot pool: slots and sound, travelling and flash ex-shots, contact and bounds, draws.
#include "effects/ex_shots.h"
#include "hit/hit_registry.h"
#include "seams/seams.h"
#include "support/player_session.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// The ex-shot hits an invader at (300, 440) collects in each of `updates` updates, and whether
// the ex-shot in slot 199 is drawn after each.
std::vector<std::tuple<int, bool>> HitsAtInvader(test::PlayerSession& game, int updates) {
    std::vector<std::tuple<int, bool>> seen;
    for (int i = 0; i < updates; ++i) {
        UpdateExShots();
        // An empty trace means nothing was drawn. This speaks for slot 199 only while no other
        // ex-shot is alive, so callers spawn a single one.
        const bool drawn = !game.Run([] { DrawExShots(); }).empty();
        seen.emplace_back(SumOverlaps(HitGroup::ExShots, 300, 440, 20, 40), drawn);
    }
    return seen;
}

} // namespace

// Slots are handed out from 199 down, so request k lands in slot 199 - k and the last, k = 59, in
// 140. Requests made while the sound is playing do not start it again.
TEST(ExShots, SixtyRequestsFillSlots199To140AndStartTheSoundOnce) {
    test::PlayerSession game;
    const std::string traced = game.Run([] {
        for (int k = 0; k < 60; ++k) {
            SpawnExShot(ExShotKind::Flash, k, 0, 0, 0, true);
        }
    });
    EXPECT_EQ(traced, "P data/exshot.wav\n");
    const auto& pool = seams::ExShots();
    EXPECT_EQ(pool[199].x, 0.0);
    EXPECT_EQ(pool[140].x, 59.0);
    EXPECT_FALSE(pool[139].alive);
}

TEST(ExShots, AFullPoolDropsTheShotButStillAsksForTheSound) {
    test::PlayerSession game;
    for (int i = 0; i < 200; ++i) {
        SpawnExShot(ExShotKind::Travelling, 100, 100, 0, 0, false);
    }
    // The spawns above have already started the sound. It must run out first, or the dropped
    // shot's request would leave no trace.
    game.Frames(30); // the test sound lasts 30 Frames
    const std::string traced =
        game.Run([] { SpawnExShot(ExShotKind::Travelling, 5, 5, 0, 0, false); });
    EXPECT_EQ(traced, "P data/exshot.wav\n");
    for (const ExShot& s : seams::ExShots()) {
        EXPECT_EQ(s.x, 100.0);
    }
}

// Positive vertical speed moves up, toward smaller y. After 36 updates y is 10 - 108 = -98, still
// inside; the 37th gives -101, past the limit of -100. The dead slot keeps its last position, so y
// can still be read.
TEST(ExShots, TravellingShotLeavesInThe37thUpdate) {
    test::PlayerSession game;
    SpawnExShot(ExShotKind::Travelling, 300, 10, 0, 3, false);
    for (int i = 0; i < 36; ++i) {
        UpdateExShots();
    }
    EXPECT_TRUE(seams::ExShots()[199].alive);
    UpdateExShots();
    EXPECT_FALSE(seams::ExShots()[199].alive);
    EXPECT_EQ(seams::ExShots()[199].y, -101.0);
}

// The limits themselves count as outside: from 790 the first step reaches 795 and the second 800,
// where the shot is gone.
TEST(ExShots, LeavesAtEveryEdge) {
    // Start and velocity: the update in which it is gone.
    const std::tuple<double, double, double, double, int> cases[] = {
        {-90, 300, -5, 0, 2}, {790, 300, 5, 0, 2}, {300, 790, 0, -5, 2}, {300, -95, 0, 5, 1}};
    for (const auto& [x, y, vx, up, gone] : cases) {
        test::PlayerSession game;
        SpawnExShot(ExShotKind::Travelling, x, y, vx, up, false);
        // Zero means not gone yet. A shot that outlives all five updates keeps it and fails the
        // comparison.
        int goneAt = 0;
        for (int i = 1; i <= 5 && goneAt == 0; ++i) {
            UpdateExShots();
            goneAt = seams::ExShots()[199].alive ? 0 : i;
        }
        EXPECT_EQ(goneAt, gone) << x << "," << y;
    }
}

TEST(ExShots, AFlashTouchesForExactlyOneFrame) {
    // With and without stopOnHit: one hit in the update after its spawn; drawn after that update
    // only when it does not stop on the invader.
    for (const bool stop : {false, true}) {
        test::PlayerSession game;
        test::PlaceInvader(2, 300, 440);
        // The flash is drawn in its spawn frame, before it has had any update.
        const std::string atSpawn = game.Run([stop] {
            SpawnExShot(ExShotKind::Flash, 300, 440, 0, 1, stop);
            DrawExShots();
        });
        EXPECT_EQ(atSpawn, "P data/exshot.wav\nJ data/shot.png 332 472 1.000 0.000000\n");
        EXPECT_EQ(HitsAtInvader(game, 3),
                  (std::vector<std::tuple<int, bool>>{{1, !stop}, {0, false}, {0, false}}))
            << "stopOnHit " << stop;
    }
}

TEST(ExShots, APassingShotHitsInEveryFrameOfOverlap) {
    test::PlayerSession game;
    test::PlaceInvader(0, 300, 440);
    SpawnExShot(ExShotKind::Travelling, 300, 510, 0, 20, false);
    int hits = 0;
    for (int i = 0; i < 8; ++i) {
        UpdateExShots();
        hits += SumOverlaps(HitGroup::ExShots, 300, 440, 20, 40);
    }
    // The invader's box reaches 40 pixels up and down from y 440. The first step, to 490, is 50
    // away and misses, as do 390 and everything after it.
    EXPECT_EQ(hits, 4); // y 470, 450, 430, 410
}

TEST(ExShots, AStoppingShotIsPublishedInItsContactFrameAndThenGone) {
    test::PlayerSession game;
    test::PlaceInvader(0, 300, 440);
    SpawnExShot(ExShotKind::Travelling, 300, 500, 0, 20, true);
    // The first step ends at y 480, exactly 40 away, which is not yet contact. At 460 the shot is
    // counted once but already removed from drawing, and the third update withdraws its entry.
    EXPECT_EQ(HitsAtInvader(game, 3),
              (std::vector<std::tuple<int, bool>>{{0, true}, {1, false}, {0, false}}));
}

// The lines come in the reverse of spawn order, since later spawns hold lower slots. Angle 0 is
// up, Pi down and Pi / 2 right. The position is truncated after adding 32: 10.9 becomes 42.
TEST(ExShots, DrawnTurnedAlongTheirFlight) {
    test::PlayerSession game;
    SpawnExShot(ExShotKind::Travelling, 10.9, 20.9, 1, 0, false);
    SpawnExShot(ExShotKind::Travelling, 0, 0, 0, -3, false);
    SpawnExShot(ExShotKind::Travelling, 0, 0, 0, 30, false);
    EXPECT_EQ(game.Run([] { DrawExShots(); }),
              "J data/shot.png 32 32 1.000 0.000000\nJ data/shot.png 32 32 1.000 3.141593\n"
              "J data/shot.png 42 52 1.000 1.570796\n");
}
