// The score panel: the copies it draws, and its layout for each ship type.
#include "player/hud.h"
#include "seams/seams.h"
#include "support/player_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The panel's lines: everything after the HP bar's frame.
std::string PanelOf(const std::string& frame) {
    // The white outline is the last line drawn before the panel, so whatever follows it is the
    // panel alone. A frame without the outline gives an empty string, and the comparison then
    // fails with a readable difference.
    const std::string hpFrame = "R 350 645 450 665 255 255 255 0\n";
    const std::size_t at = frame.find(hpFrame);
    return at == std::string::npos ? "" : frame.substr(at + hpFrame.size());
}

} // namespace

// Non-zero copies go in first, so the zeroes checked below can come only from LoadHud.
TEST(ScorePanel, ResetZeroesTheCopies) {
    test::PlayerSession game;
    ShowScore(900);
    ShowShip(ShipType::Speed, 3);
    LoadHud();
    EXPECT_EQ(seams::Hud().game.score, 0);
    EXPECT_EQ(seams::Hud().game.quorvLevel, 0);
    EXPECT_EQ(seams::Hud().game.shipType, ShipType::Normal);
}

TEST(ScorePanel, LayoutFollowsTheShipType) {
    const std::string top = "T 100 50 255 255 255 16 SCORE: 1234\n"
                            "T 500 650 255 255 255 16 QUORV: 7\n";
    // Indexed by the ShipType number. The match is exact, so drawing order counts: Danmaku draws
    // its picture before the SPECIAL label, Speed and Snyper after it, and Normal has neither.
    const std::string panels[4] = {
        top + "T 50 600 255 255 255 16 TYPE: NORMAL\n",
        top + "T 50 600 255 255 255 16 TYPE: DANMAKU\nI data/ext1.png 200 630\n"
              "T 50 640 255 255 255 16 SPECIAL:\n",
        top + "T 50 600 255 255 255 16 TYPE: SPEED\nT 50 640 255 255 255 16 SPECIAL:\n"
              "I data/ext2.png 200 630\n",
        top + "T 50 600 255 255 255 16 TYPE: SNYPER\nT 50 640 255 255 255 16 SPECIAL:\n"
              "I data/ext3.png 200 630\n",
    };
    for (int type = 0; type < 4; ++type) {
        test::PlayerSession game;
        seams::SetShipType(ShipType(type));
        seams::SetQuorvLevel(7);
        ShowScore(1234); // the frame's copy after the invaders
        EXPECT_EQ(PanelOf(game.Frame()), panels[type]) << "type " << type;
    }
}

TEST(ScorePanel, ShowsTheNewTypeAndLevelInTheFrameOfTheLevelUp) {
    test::PlayerSession game;
    // Level 1 needs 1 + 5 = 6 kills, so this Frame rises to level 2, an even level that also picks
    // a type. The panel must show both results in the Frame that produced them.
    seams::SetQuorvLevel(1);
    seams::SetQuorvKills(6);
    seams::SetMoveCount(4); // no misses: Speed
    const std::string panel = PanelOf(game.Frame());
    EXPECT_NE(panel.find("QUORV: 2\nT 50 600 255 255 255 16 TYPE: SPEED\n"), std::string::npos)
        << panel;
}
