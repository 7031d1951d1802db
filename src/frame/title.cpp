// title.cpp -- the title screen: name, prompt and the best record.
#include "frame/title.h"

#include "kit/kit.h"
#include "shared/game_record.h"

void DrawTitle() {
    const kit::Rgb white{255, 255, 255};
    // The bar runs past the right edge of the screen; the kit clips it.
    kit::DrawBox(0, 470, 1100, 480, {0, 150, 0}, true);
    kit::SetFontSize(64);
    kit::DrawText(50, 100, white, "ZORBATHEX");
    kit::SetFontSize(16);
    kit::DrawText(300, 500, white, "Push X Key");
    kit::DrawFormatText(100, 300, white, "HIGH SCORE:%d", bestRecord.score);
    kit::DrawFormatText(100, 400, white, "Lv:%d", bestRecord.level);
}
