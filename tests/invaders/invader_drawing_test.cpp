// Invader drawing and the level panel: image positions, frames, the texts and their blinking.
#include "frame/frame.h"
#include "invaders/invaders.h"
#include "seams/seams.h"
#include "shared/game_record.h"
#include "support/invaders_support.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using test::InvaderTest;

// The trace is emptied first, so the result holds just what this one DrawInvaders call wrote, in
// drawing order.
std::vector<std::string> DrawnLines(test::KitSession& session) {
    session.ClearTrace();
    DrawInvaders();
    return test::Lines(session.Since());
}

TEST_F(InvaderTest, InvadersAreDrawnInSlotOrderFourPixelsRight) {
    seams::PlaceInvader(80, 49.9, 100.7, 0, 0, 1);
    seams::PlaceInvader(3, -3.5, -20.2, 1, 0, 1);
    seams::SetInvaderImage(3, 1);
    seams::PlaceInvader(50, 200, 300, 0, 0, 1);
    seams::RemoveInvader(50);
    const std::vector<std::string> lines = DrawnLines(*session);
    const std::vector<std::string> expected = {
        "I data/en1-2.png 0 -20", // trunc(-3.5 + 4), trunc(-20.2)
        "I data/en1.png 53 100",
        "T 500 50 255 255 255 16 Lv:0",
        "T 100 100 255 255 255 16 HISCORE:0",
    };
    EXPECT_EQ(lines, expected);
}

// The length 8 passed with the bytes keeps the zeros among them, which would otherwise end the
// string after two bytes.
TEST_F(InvaderTest, PanelShowsTheLevelAndTheBestScoreOfTheSaveFile) {
    // Best score 5000 at Level 30 in the save file, read by the reset.
    dir->WriteFile("data/save.dat", std::string("\x88\x13\0\0\x1e\0\0\0", 8));
    ResetGame();
    // Set after the reset, which puts Level back to 0. The panel must show this 17, not the 30
    // stored in the file.
    Level = 17;
    score = 9999; // the running score is not the panel's
    const std::vector<std::string> lines = DrawnLines(*session);
    const std::vector<std::string> expected = {
        "T 500 50 255 255 255 16 Lv:17",
        "T 100 100 255 255 255 16 HISCORE:5000",
    };
    EXPECT_EQ(lines, expected);
}

// The cases fit a text shown while its timer is a nonzero multiple of 3, at height 250 - timer / 5
// in whole numbers: 117 gives 250 - 23 = 227. The bonus still growing stays at 250 and does not
// blink.
TEST_F(InvaderTest, BonusAndRankUpTextsBlinkWhileRising) {
    // pendingBonus, bonusTimer, rankUpTimer, the texts after Lv and HISCORE.
    const std::tuple<int, int, int, std::vector<std::string>> cases[] = {
        {0, 2, 0, {}},
        {0, 3, 0, {"T 200 250 255 255 255 16 All Clear Bonus : 300"}},
        {0, 4, 0, {}},
        {0, 60, 0, {"T 200 238 255 255 255 16 All Clear Bonus : 300"}},
        {0, 117, 0, {"T 200 227 255 255 255 16 All Clear Bonus : 300"}},
        {0, 118, 0, {}},
        {40, 0, 0, {"T 200 250 255 255 255 16 All Clear Bonus : 40"}},
        {40,
         9,
         0,
         {"T 200 250 255 255 255 16 All Clear Bonus : 40",
          "T 200 249 255 255 255 16 All Clear Bonus : 300"}},
        {0, 0, 30, {"T 300 244 255 255 255 16 RANK UP"}},
        {0, 0, 31, {}},
        {0, 0, 3, {"T 300 250 255 255 255 16 RANK UP"}},
        {0, 0, 57, {"T 300 239 255 255 255 16 RANK UP"}},
        {0, 0, 2, {}},
        {10,
         6,
         6,
         {"T 200 250 255 255 255 16 All Clear Bonus : 10",
          "T 200 249 255 255 255 16 All Clear Bonus : 300", "T 300 249 255 255 255 16 RANK UP"}},
    };
    for (const auto& [pending, bonusTimer, rankUpTimer, texts] : cases) {
        SCOPED_TRACE(testing::Message() << "pending " << pending << " bonusTimer " << bonusTimer
                                        << " rankUpTimer " << rankUpTimer);
        seams::SetPendingBonus(pending);
        seams::SetPaidBonus(300, bonusTimer);
        seams::SetRankUpTimer(rankUpTimer);
        std::vector<std::string> expected = {"T 500 50 255 255 255 16 Lv:0",
                                             "T 100 100 255 255 255 16 HISCORE:0"};
        expected.insert(expected.end(), texts.begin(), texts.end());
        EXPECT_EQ(DrawnLines(*session), expected);
    }
    // This timer is in the same kept state as the last milestone, which a reset leaves alone, so
    // the test clears it itself.
    seams::SetRankUpTimer(0);
}

} // namespace
