// The scenery in the whole game, run headless: it is the first thing the play pass draws.
#include "support/game_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The drawing calls of a Frame's trace lines, without its sound calls.
std::string DrawingOf(const std::string& lines) {
    std::istringstream in(lines);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.rfind("P ", 0) != 0 && line.rfind("S ", 0) != 0) {
            out += line + "\n";
        }
    }
    return out;
}

TEST(SceneryInGame, PlayPassOpensWithTheStartLayout) {
    test::GameDir dir;
    const test::RunResult run =
        test::RunHeadless(dir, "ZORBATHEX-REPLAY 1\nseed 7\n2 -\n1 X\n40 -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string layout = "R 0 560 1100 570 0 150 0 1\n"
                               "I data/cloud.png 50 100\n"
                               "I data/cloud.png 450 200\n";
    EXPECT_EQ(test::FrameOf(run.trace, 2).find("data/cloud.png"), std::string::npos)
        << "the title shows no scenery";
    // Play starts in Frame 3; at Level 0 the layout stands still, drawn before everything else.
    for (int frame = 3; frame <= 43; ++frame) {
        EXPECT_EQ(DrawingOf(test::FrameOf(run.trace, frame)).substr(0, layout.size()), layout)
            << "Frame " << frame;
    }
}

} // namespace
