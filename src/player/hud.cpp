// hud.cpp -- the score panel: score, QUORV level, ship type and the special's icon.
#include "player/hud.h"

#include "data/data_files.h"

#include "kit/kit.h"
#include "player/hud_state.h"
#include "shared/fresh.h"

// Draws the score panel from its own copies of the game's values, so drawing never reads the ship
// or the score directly. LoadHud must run first, since it zeroes the copies and fills the icon
// handles; ShowScore and ShowShip then refresh the copies before DrawScorePanel reads them.
HudState hudState;

void ForgetHud() {
    MakeFresh(hudState);
}

void LoadHud() {
    hudState.game = {};
    std::array<kit::GraphicHandle, 3>& icons = hudState.specialIcons;
    icons[0] = kit::LoadGraph(data_files::SpecialIcons[0]);
    icons[1] = kit::LoadGraph(data_files::SpecialIcons[1]);
    icons[2] = kit::LoadGraph(data_files::SpecialIcons[2]);
}

// Taken before UpdatePlayer runs, so a graze bonus paid there reaches the panel one Frame later.
void ShowScore(int score) {
    hudState.game.score = score;
}

void ShowShip(ShipType shipType, int quorvLevel) {
    hudState.game.shipType = shipType;
    hudState.game.quorvLevel = quorvLevel;
}

void DrawScorePanel() {
    const HudState::Game& shown = hudState.game;
    const std::array<kit::GraphicHandle, 3>& specialIcons = hudState.specialIcons;
    const kit::Rgb white{255, 255, 255};
    kit::DrawFormatText(100, 50, white, "SCORE: %d", shown.score);
    kit::DrawFormatText(500, 650, white, "QUORV: %d", shown.quorvLevel);
    // The Danmaku panel draws its icon before the word, the others after it.
    switch (shown.shipType) {
    // Normal has no special and FillGauge holds its gauge at 0, so no SPECIAL row is drawn. The
    // other types find their icon at their enum value minus one.
    case ShipType::Normal:
        kit::DrawText(50, 600, white, "TYPE: NORMAL");
        break;
    case ShipType::Danmaku:
        kit::DrawText(50, 600, white, "TYPE: DANMAKU");
        kit::DrawGraph(200, 630, specialIcons[0]);
        kit::DrawText(50, 640, white, "SPECIAL:");
        break;
    case ShipType::Speed:
        kit::DrawText(50, 600, white, "TYPE: SPEED");
        kit::DrawText(50, 640, white, "SPECIAL:");
        kit::DrawGraph(200, 630, specialIcons[1]);
        break;
    case ShipType::Snyper:
        kit::DrawText(50, 600, white, "TYPE: SNYPER");
        kit::DrawText(50, 640, white, "SPECIAL:");
        kit::DrawGraph(200, 630, specialIcons[2]);
        break;
    }
}
