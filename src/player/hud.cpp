// hud.cpp -- the score panel: score, QUORV level, ship type and the special's icon.
#include "player/hud.h"

#include "data/data_files.h"

#include "kit/kit.h"

#include <array>

int shownScore = 0;
int shownQuorvLevel = 0;
ShipType shownShipType = ShipType::Normal;

namespace {

// The icons of the Danmaku, Speed and Snyper specials.
std::array<kit::GraphicHandle, 3> specialIcons = {-1, -1, -1};

} // namespace

void LoadHud() {
    shownScore = 0;
    shownQuorvLevel = 0;
    shownShipType = ShipType::Normal;
    specialIcons[0] = kit::LoadGraph(data_files::SpecialIcons[0]);
    specialIcons[1] = kit::LoadGraph(data_files::SpecialIcons[1]);
    specialIcons[2] = kit::LoadGraph(data_files::SpecialIcons[2]);
}

void DrawScorePanel() {
    const kit::Rgb white{255, 255, 255};
    kit::DrawFormatText(100, 50, white, "SCORE: %d", shownScore);
    kit::DrawFormatText(500, 650, white, "QUORV: %d", shownQuorvLevel);
    // The Danmaku panel draws its icon before the word, the others after it.
    switch (shownShipType) {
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
