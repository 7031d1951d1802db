// Whole games run headless from replays: the ship appears with play, grows, moves and fires.
#include "support/game_dir.h"
#include "support/player_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PlayerReplay, XStartsPlayAndTheShipGrowsFromAPoint) {
    test::GameDir dir;
    // Each script line is a Frame count and the keys held: 3 idle Frames, one with X, then 25 idle
    // ones, 29 in all. X acts in its own Frame, so Frame 3 still has no ship and Frame 4 draws it.
    const test::RunResult run =
        test::RunHeadless(dir, "ZORBATHEX-REPLAY 1\nseed 3\n3 -\n1 X\n25 -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(test::LinesStarting(test::FrameOf(run.trace, 3), "I data/plp.png").empty());
    // Frame 4 is the first Frame of play: every dot has made its first step.
    const auto first = test::LinesStarting(test::FrameOf(run.trace, 4), "I data/plp.png");
    // Thirteen dots are each drawn twice, at x plus and minus their offset, so dot i gives draws
    // 2i and 2i + 1.
    ASSERT_EQ(first.size(), 26u);
    EXPECT_EQ(first[0], "I data/plp.png 300 500");
    EXPECT_EQ(first[4], "I data/plp.png 301 501");
    EXPECT_EQ(first[25], "I data/plp.png 300 501");
    // Play began in Frame 4, so its twentieth Frame is 4 + 19 = 23, when the farthest dots have
    // covered their 20 pixels.
    const std::string twentieth = test::FrameOf(run.trace, 23);
    const auto grown = test::LinesStarting(twentieth, "I data/plp.png");
    ASSERT_EQ(grown.size(), 26u);
    EXPECT_EQ(grown[10], "I data/plp.png 320 516");
    EXPECT_EQ(grown[11], "I data/plp.png 280 516");
    EXPECT_EQ(grown[18], "I data/plp.png 320 520");
    // The bars and the panel close the Frame.
    EXPECT_NE(twentieth.find("R 130 670 50 680 255 255 255 0\n"
                             "R 50 670 50 680 255 255 255 1\n"
                             "T 300 650 0 255 0 16 HP:\n"
                             "R 350 645 450 665 5 250 0 1\n"
                             "R 350 645 450 665 255 255 255 0\n"),
              std::string::npos)
        << twentieth;
    EXPECT_NE(twentieth.find("T 500 650 255 255 255 16 QUORV: 0\n"
                             "T 50 600 255 255 255 16 TYPE: NORMAL\n"),
              std::string::npos)
        << twentieth;
}

TEST(PlayerReplay, HeldZFiresInTheFortyFirstFrameOfPlayFromTheMovedShip) {
    test::GameDir dir;
    // Play starts in Frame 1 here, with Z already down; RIGHT joins from Frame 2, so the ship has
    // moved 40 times by Frame 41.
    const test::RunResult run =
        test::RunHeadless(dir, "ZORBATHEX-REPLAY 1\nseed 3\n1 X,Z\n44 Z,RIGHT\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> volleys;
    for (int f = 1; f <= 45; ++f) {
        if (test::CountLines(test::FrameOf(run.trace, f), "P data/shot.wav") == 1) {
            volleys.push_back(f);
        }
    }
    EXPECT_EQ(volleys, std::vector<int>{41});
    // Frames 2 to 41 moved the ship 5 pixels each: x 500 when the volley leaves.
    const std::string volley = test::FrameOf(run.trace, 41);
    // The shot leaves 32 pixels right of and below the ship's position. One Frame later it is 10
    // pixels higher but still at x 532, although the ship has gone on to 505.
    EXPECT_EQ(test::CountLines(volley, "J data/shot.png 532 532 1.000 0.000000"), 1) << volley;
    EXPECT_EQ(test::LinesStarting(volley, "I data/plp.png")[0], "I data/plp.png 500 500");
    EXPECT_EQ(
        test::CountLines(test::FrameOf(run.trace, 42), "J data/shot.png 532 522 1.000 0.000000"),
        1);
}
