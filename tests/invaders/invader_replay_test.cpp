// Whole-game headless runs: the opening formation, its first march step, the first wave and the
// first enemy bullet, as the trace shows them.
#include "support/game_dir.h"
#include "support/invaders_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& with) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.rfind(with, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

class InvaderReplay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        test::GameDir dir;
        // X starts play in Frame 1; then nobody touches a key.
        const test::RunResult run =
            test::RunHeadless(dir, "ZORBATHEX-REPLAY 1\nseed 31337\n1 X\n1999 -\n");
        status = run.status;
        trace = run.trace;
    }
    static std::vector<std::string> Frame(int n) {
        return test::Lines(test::FrameOf(trace, n));
    }
    static inline int status = -1;
    static inline std::string trace;
};

TEST_F(InvaderReplay, TheOpeningFormationStepsRightInTheFirstFrame) {
    ASSERT_EQ(status, 0);
    const std::vector<std::string> invaders = Starting(Frame(1), "I data/en1");
    ASSERT_EQ(invaders.size(), 50u);
    // Slot 50 (bottom right) is drawn first, slot 99 (top left) last.
    EXPECT_EQ(invaders.front(), "I data/en1-2.png 599 260");
    EXPECT_EQ(invaders[9], "I data/en1-2.png 59 260");
    EXPECT_EQ(invaders.back(), "I data/en1-2.png 59 100");
    // The level panel is the first text of the Frame: the ship and its panel come later.
    const std::vector<std::string> texts = Starting(Frame(1), "T ");
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "T 500 50 255 255 255 16 Lv:0");
    EXPECT_EQ(texts[1], "T 100 100 255 255 255 16 HISCORE:0");
}

TEST_F(InvaderReplay, TheFormationMarchesEverySixtyFrames) {
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Starting(Frame(60), "I data/en1").front(), "I data/en1-2.png 599 260");
    EXPECT_EQ(Starting(Frame(61), "I data/en1").front(), "I data/en1.png 604 260");
    EXPECT_EQ(Starting(Frame(120), "I data/en1").front(), "I data/en1.png 604 260");
    EXPECT_EQ(Starting(Frame(121), "I data/en1").front(), "I data/en1-2.png 609 260");
}

TEST_F(InvaderReplay, TheFirstWaveComes349FramesAfterTheFormation) {
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Starting(Frame(349), "I data/en1").size(), 50u);
    const std::vector<std::string> invaders = Starting(Frame(350), "I data/en1");
    ASSERT_EQ(invaders.size(), 70u);
    // Row 1 took the lower slots and is drawn first; both rows have made their first entry step.
    EXPECT_EQ(invaders[0], "I data/en1.png 594 -15");
    EXPECT_EQ(invaders[9], "I data/en1.png 54 -15");
    EXPECT_EQ(invaders[10], "I data/en1.png 594 -55");
    EXPECT_EQ(invaders[19], "I data/en1.png 54 -55");
    EXPECT_EQ(Starting(Frame(698), "I data/en1").size(), 70u);
    EXPECT_EQ(Starting(Frame(699), "I data/en1").size(), 90u);
}

TEST_F(InvaderReplay, TheFirstBulletLeavesTheInvaderThatFiredIt) {
    ASSERT_EQ(status, 0);
    // Until the first wave every invader fires pattern 0: one bullet straight down.
    int frame = 1;
    std::vector<std::string> bullets;
    for (; frame < 350; ++frame) {
        bullets = Starting(Frame(frame), "J ");
        if (!bullets.empty()) {
            break;
        }
    }
    ASSERT_LT(frame, 350) << "no invader fired before the first wave";
    ASSERT_EQ(bullets.size(), 1u);
    int cx = 0, cy = 0;
    ASSERT_EQ(std::sscanf(bullets[0].c_str(), "J data/es.png %d %d 1.000 3.141593", &cx, &cy), 2)
        << bullets[0];
    // Drawn at its spawn point in the Frame it was fired, from the invader's position then.
    bool fromInvader = false;
    for (const std::string& line : Starting(Frame(frame), "I data/en1")) {
        int ix = 0, iy = 0;
        if (std::sscanf(line.c_str(), "I data/en1%*[^ ] %d %d", &ix, &iy) == 2) {
            fromInvader = fromInvader || (ix == cx - 28 && iy == cy - 32);
        }
    }
    EXPECT_TRUE(fromInvader) << bullets[0];
    const std::vector<std::string> next = Starting(Frame(frame + 1), "J ");
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.back(), "J data/es.png " + std::to_string(cx) + " " + std::to_string(cy + 5) +
                               " 1.000 3.141593");
}

TEST_F(InvaderReplay, EveryPlayFrameShowsThePanel) {
    ASSERT_EQ(status, 0);
    for (int frame = 1; frame <= 2000; frame += 37) {
        const std::vector<std::string> lines = Frame(frame);
        ASSERT_FALSE(lines.empty()) << frame;
        const std::vector<std::string> texts = Starting(lines, "T ");
        ASSERT_GE(texts.size(), 2u) << frame;
        EXPECT_EQ(texts[1], "T 100 100 255 255 255 16 HISCORE:0") << frame;
        EXPECT_LE(Starting(lines, "I data/en1").size(), 100u) << frame;
    }
}

} // namespace
