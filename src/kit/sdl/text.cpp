// text.cpp -- the game's font through SDL_ttf at each size asked for. Every text, the game's and
// the overlays', is drawn from the glyph atlas of its size into the list being gathered.
#include "kit/os/paths.h"
#include "kit/os/platform.h"
#include "kit/sdl/glyph_atlas.h"
#include "kit/sdl/parts.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace kit::sdl {

namespace {

constexpr const char* FontName = "data/atari full.ttf";
constexpr SDL_Color OutlineColour{0, 0, 0, 255};

// From StartText to StopText.
struct Run {
    std::string fontFile; // the font found in the data folder
    bool fontMissing = false;
    std::map<int, TTF_Font*> fonts;         // per size, opened at its first text (maybe nullptr)
    std::map<int, GlyphAtlas> glyphAtlases; // per size, made at its first text (maybe empty)
};

Run run;

// Crisp text: mono hinting (and solid rendering) keep strokes on whole pixels, where smooth
// hinting and blending give 2-pixel grey strokes at 16 px.
TTF_Font* OpenFont(int size) {
    TTF_Font* font = TTF_OpenFont(run.fontFile.c_str(), size);
    if (font != nullptr) {
        TTF_SetFontHinting(font, TTF_HINTING_MONO);
    }
    return font;
}

void ShowFontFailure(bool showBox) {
    // The box runs its own loop, which never reads the quit SDL makes of SIGTERM: until it is
    // dismissed, SIGTERM and SIGINT end the game at once (nothing has been played yet).
    const StopSignalsEndAtOnce endAtOnce;
    std::fprintf(stderr, "zorbathex: cannot load the font %s; the game runs without text\n",
                 run.fontFile.c_str());
    // Shown once, before the window opens; the game then runs on without text. A replay runs
    // with nobody to dismiss the box, so it only gets the line above.
    if (showBox) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "",
                                 FontFailureMessage(SDL_GetCurrentVideoDriver()), nullptr);
    }
}

TTF_Font* Font(int size) {
    if (auto it = run.fonts.find(size); it != run.fonts.end()) {
        return it->second;
    }
    TTF_Font* font = OpenFont(size);
    run.fonts[size] = font;
    return font;
}

// The glyphs of size, made at its first text; nullptr without a font.
const GlyphAtlas* AtlasOf(int size) {
    if (run.fontMissing) {
        return nullptr;
    }
    auto atlas = run.glyphAtlases.find(size);
    if (atlas == run.glyphAtlases.end()) {
        atlas = run.glyphAtlases.emplace(size, GlyphAtlas{}).first;
        TTF_Font* font = Font(size);
        if (font == nullptr || !MakeGlyphAtlas(Renderer(), font, atlas->second)) {
            std::fprintf(stderr, "zorbathex: cannot make the glyphs of the font at %d px: %s\n",
                         size, SDL_GetError());
        }
    }
    return atlas->second.texture != nullptr ? &atlas->second : nullptr;
}

} // namespace

const char* FontFailureMessage(const char* videoDriver) {
    // X11's message box draws with the server's core fonts, which have no kana: there the
    // message is spelt in English.
    if (videoDriver != nullptr && std::string_view(videoDriver) == "x11") {
        return "Cannot load the game's font (data/atari full.ttf).\n"
               "The game runs without text.";
    }
    return "フォント読込失敗";
}

void StartText(bool showFailureBox) {
    run = {};
    run.fontFile = Utf8(DataFile(FontName));
    if (TTF_Init() != 0) {
        run.fontMissing = true;
    } else if (TTF_Font* probe = OpenFont(16)) {
        run.fonts[16] = probe;
    } else {
        run.fontMissing = true;
    }
    if (run.fontMissing) {
        ShowFontFailure(showFailureBox);
    }
}

void StopText() {
    for (auto& [size, atlas] : run.glyphAtlases) {
        FreeGlyphAtlas(atlas);
    }
    for (auto& [size, font] : run.fonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    run = {};
    TTF_Quit();
}

void WriteText(int x, int y, SDL_Color colour, int size, const char* text, bool outlined) {
    const GlyphAtlas* atlas = AtlasOf(size);
    if (atlas == nullptr) {
        return;
    }
    const SDL_Color opaque{colour.r, colour.g, colour.b, 255};
    if (outlined) {
        BatchOutlinedText(*atlas, x, y, opaque, OutlineColour, text);
    } else {
        BatchText(*atlas, x, y, opaque, text);
    }
}

int TextWidth(int size, const char* text) {
    const GlyphAtlas* atlas = AtlasOf(size);
    return atlas != nullptr ? TextWidth(*atlas, text) : 0;
}

int LineHeight(int size) {
    const GlyphAtlas* atlas = AtlasOf(size);
    return atlas != nullptr ? atlas->lineHeight : 0;
}

void DrawText(int x, int y, Rgb colour, int size, const char* text) {
    WriteText(x, y, SDL_Color{Uint8(colour.r), Uint8(colour.g), Uint8(colour.b), 255}, size, text,
              true);
}

} // namespace kit::sdl
