// The end of a game through whole headless runs: the dead phase, R back to the title, X held
// through R, and the result on the next title.
#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Z held from the start: the ship scores a little, then the invaders' fire destroys it.
constexpr const char* Seed = "seed 1\n";

std::string Replay(const std::string& lines) {
    return std::string("ZORBATHEX-REPLAY 1\n") + Seed + lines;
}

bool IsTitle(const std::string& frame) {
    return frame.find("T 300 500 255 255 255 16 Push X Key\n") != std::string::npos;
}

bool IsGameOver(const std::string& frame) {
    return frame.find("T 250 330 255 0 0 16 GAME OVER\n") != std::string::npos;
}

// The first Frame whose picture shows the game-over texts, 0 when the ship lives to the end.
int DeathFrame(const std::string& trace) {
    const std::size_t at = trace.find("T 250 330 255 0 0 16 GAME OVER\n");
    if (at == std::string::npos) {
        return 0;
    }
    return std::stoi(trace.substr(trace.rfind("\nF ", at) + 3));
}

class GameOver : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        test::GameDir dir;
        const test::RunResult run = test::RunHeadless(dir, Replay("1 X\n3000 Z\n"));
        ASSERT_EQ(run.status, 0) << run.err;
        death = DeathFrame(run.trace);
        deathFrame = test::FrameOf(run.trace, death);
        afterDeath = test::FrameOf(run.trace, death + 1);
    }
    static inline int death = 0;
    static inline std::string deathFrame, afterDeath;
};

} // namespace

TEST_F(GameOver, TheShipIsDestroyedWithABurstAndTheMusicStopsInThatFrame) {
    ASSERT_GT(death, 1) << "the ship must fall within the run";
    EXPECT_NE(deathFrame.find("P data/bomb.wav\n"), std::string::npos);
    EXPECT_NE(deathFrame.find("S data/bgm0.wav\n"), std::string::npos);
    // The dead phase restarts track 0 in the invaders' update and stops it again every Frame.
    const std::size_t play = afterDeath.find("P data/bgm0.wav\n");
    const std::size_t stop = afterDeath.find("S data/bgm0.wav\n");
    ASSERT_NE(play, std::string::npos);
    ASSERT_NE(stop, std::string::npos);
    EXPECT_LT(play, stop);
    EXPECT_TRUE(IsGameOver(afterDeath));
}

TEST_F(GameOver, RReturnsToTheTitleWhichShowsTheGamesResult) {
    ASSERT_GT(death, 1);
    test::GameDir dir;
    const int wait = death + 10 - 2; // Frames of Z after the X Frame, up to ten dead Frames
    const test::RunResult run =
        test::RunHeadless(dir, Replay("1 X\n" + std::to_string(wait) + " Z\n1 R\n2 -\n"));
    ASSERT_EQ(run.status, 0) << run.err;
    const int r = death + 10;
    EXPECT_TRUE(IsGameOver(test::FrameOf(run.trace, r - 1)));
    EXPECT_TRUE(IsTitle(test::FrameOf(run.trace, r))) << "the reset draws the title at once";
    EXPECT_TRUE(IsTitle(test::FrameOf(run.trace, r + 2)));
    // The score of the game, as the panel showed it last, is the new best on the title.
    const std::string last = test::FrameOf(run.trace, r - 1);
    const std::size_t at = last.find("SCORE: ");
    ASSERT_NE(at, std::string::npos);
    const std::string score = last.substr(at + 7, last.find('\n', at) - at - 7);
    EXPECT_NE(score, "0") << "the run should have scored";
    EXPECT_NE(test::FrameOf(run.trace, r).find("HIGH SCORE:" + score + "\n"), std::string::npos);
}

TEST_F(GameOver, XHeldThroughRStartsTheNextGameOneFrameLater) {
    ASSERT_GT(death, 1);
    test::GameDir dir;
    const int wait = death + 5 - 2;
    const test::RunResult run =
        test::RunHeadless(dir, Replay("1 X\n" + std::to_string(wait) + " Z\n1 R,X\n3 X\n"));
    ASSERT_EQ(run.status, 0) << run.err;
    const int r = death + 5;
    EXPECT_TRUE(IsTitle(test::FrameOf(run.trace, r)));
    for (int n = r + 1; n <= r + 3; ++n) {
        const std::string frame = test::FrameOf(run.trace, n);
        EXPECT_FALSE(IsTitle(frame)) << n;
        EXPECT_FALSE(IsGameOver(frame)) << n;
    }
    EXPECT_NE(test::FrameOf(run.trace, r + 1).find("P data/bgm0.wav\n"), std::string::npos)
        << "the next game starts its music again";
}

TEST_F(GameOver, RAlreadyHeldRestartsInTheFrameOfTheDestruction) {
    ASSERT_GT(death, 1);
    test::GameDir dir;
    // R is held during play from the start (it is ignored while the ship lives).
    const test::RunResult run =
        test::RunHeadless(dir, Replay("1 X\n" + std::to_string(death + 3) + " Z,R\n"));
    ASSERT_EQ(run.status, 0) << run.err;
    // The first title picture after the X Frame is the Frame of the destruction.
    const std::size_t play = run.trace.find("F 2\n");
    const std::size_t title = run.trace.find("Push X Key\n", play);
    ASSERT_NE(title, std::string::npos);
    const std::size_t frameLine = run.trace.rfind("\nF ", title) + 3;
    EXPECT_EQ(std::stoi(run.trace.substr(frameLine)), death);
    EXPECT_NE(test::FrameOf(run.trace, death).find("P data/bomb.wav\n"), std::string::npos);
}
