// overlay.cpp -- the pause screen, the volume indicator and the watch bar, gathered into the
// overlay's list like any other drawing.
#include "kit/sdl/overlay.h"

#include "kit/keys.h"
#include "kit/sdl/draw_batch.h"
#include "kit/sdl/parts.h"
#include "kit/sdl/screen.h"

#include <string>

namespace kit {

namespace {

// x < 0 centres the text on the picture.
void Write(int size, int x, int y, SDL_Color colour, const char* text) {
    // Whole-pixel division, and a text wider than the picture gets a negative left edge, so it
    // overhangs on both sides. Without a font the width is 0, but then there is no text to place
    // either.
    const int left = x < 0 ? (PictureSize - sdl::TextWidth(size, text)) / 2 : x;
    sdl::WriteText(left, y, colour, size, text);
}

} // namespace

void DrawPauseOverlay(const Settings& settings) {
    constexpr SDL_Color White{255, 255, 255, 255};
    BatchFill({0, 0, PictureSize, PictureSize}, {0, 0, 0, 205});
    Write(64, -1, 150, White, "PAUSED");
    BatchFill(PauseRule, PauseRuleColour);
    KeyNames bound{};
    // Both arrays share one index, so a name must stay in the slot of the key it belongs to. SDL
    // gives an empty string, not null, for a scancode it has no name for.
    for (std::size_t i = 0; i < bound.size(); ++i) {
        bound[i] = SDL_GetScancodeName(settings.keys[i]);
    }
    int y = 270;
    for (const ControlLine& line : ControlLines) {
        Write(16, 90, y, PauseRuleColour, ControlKeys(line, bound).c_str());
        Write(16, 430, y, White, line.brief);
        y += 28;
    }
}

void DrawVolumeIndicator(const Settings& settings) {
    BatchFill({500, 12, 188, 54}, {0, 0, 0, 200});
    const std::string text =
        settings.mute ? std::string("SOUND OFF") : "VOLUME " + std::to_string(settings.volume);
    Write(16, 512, 18, {255, 255, 255, 255}, text.c_str());
    // Rounds down: a volume above zero but below one VolumeStep lights no square. Muting darkens
    // the whole row while settings.volume keeps its value.
    const int lit = settings.mute ? 0 : settings.volume / VolumeStep;
    for (int step = 0; step < 100 / VolumeStep; ++step) {
        const SDL_Color colour = step < lit ? PauseRuleColour : SDL_Color{80, 80, 80, 255};
        // Squares are 12 wide on a 16-pixel pitch. The eleventh ends at 512 + 160 + 12 = 684, the
        // last that fits inside the panel, whose right edge is 688.
        BatchFill({512 + step * 16, 44, 12, 12}, colour);
    }
}

void DrawWatchBar(const char* text) {
    BatchFill(WatchBar, WatchBarColour);
    // Centred by the line's height: a height of 20 would put the text at 672 + (28 - 20) / 2 =
    // 676.
    Write(16, 10, WatchBar.y + (WatchBar.h - sdl::LineHeight(16)) / 2, {255, 255, 255, 255}, text);
}

} // namespace kit
