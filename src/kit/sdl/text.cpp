// text.cpp -- the game's font through SDL_ttf at each size asked for: a glyph atlas per size draws
// most texts, and the few it cannot (characters outside it) are rendered whole and cached.
#include "kit/os/paths.h"
#include "kit/os/platform.h"
#include "kit/sdl/draw_batch.h"
#include "kit/sdl/glyph_atlas.h"
#include "kit/sdl/parts.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace kit::sdl {

namespace {

constexpr const char* FontName = "data/atari full.ttf";
constexpr int TextCacheFrames = 120; // a text unused this long is let go

struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

struct CachedText {
    Texture texture;
    std::uint64_t lastUsed = 0;
};

using TextKey = std::tuple<std::string, int, std::uint32_t>;

// From StartText to StopText.
struct Run {
    std::map<int, TTF_Font*> fonts;
    std::string fontFile; // the font found in the data folder
    bool fontMissing = false;
    std::map<int, GlyphAtlas> glyphAtlases;  // per font size, made at its first text (maybe empty)
    std::map<TextKey, CachedText> textCache; // texts the glyph atlases cannot draw
    std::uint64_t shownFrames = 0;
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

// Forgets rendered texts that have not been drawn for a while.
void SweepTextCache() {
    for (auto it = run.textCache.begin(); it != run.textCache.end();) {
        if (run.shownFrames - it->second.lastUsed > TextCacheFrames) {
            SDL_DestroyTexture(it->second.texture.texture);
            it = run.textCache.erase(it);
        } else {
            ++it;
        }
    }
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
    for (auto& [key, cached] : run.textCache) {
        SDL_DestroyTexture(cached.texture.texture);
    }
    for (auto& [size, atlas] : run.glyphAtlases) {
        FreeGlyphAtlas(atlas);
    }
    for (auto& [size, font] : run.fonts) {
        TTF_CloseFont(font);
    }
    run = {};
    TTF_Quit();
}

TTF_Font* OverlayFont(int size) {
    return run.fontMissing ? nullptr : Font(size);
}

void TextFrameShown() {
    ++run.shownFrames;
    if (run.shownFrames % 60 == 0) {
        SweepTextCache();
    }
}

void DrawText(int x, int y, Rgb colour, int size, const char* text) {
    if (run.fontMissing || text[0] == '\0') {
        return;
    }
    auto atlas = run.glyphAtlases.find(size);
    if (atlas == run.glyphAtlases.end()) {
        atlas = run.glyphAtlases.emplace(size, GlyphAtlas{}).first;
        if (TTF_Font* font = Font(size)) {
            MakeGlyphAtlas(Renderer(), font, atlas->second);
        }
    }
    const SDL_Color c{Uint8(colour.r), Uint8(colour.g), Uint8(colour.b), 255};
    if (AtlasHolds(atlas->second, text)) {
        BatchText(atlas->second, x, y, c, text);
        return;
    }
    const std::uint32_t packed =
        std::uint32_t(colour.r) << 16 | std::uint32_t(colour.g) << 8 | std::uint32_t(colour.b);
    TextKey key{text, size, packed};
    auto it = run.textCache.find(key);
    if (it == run.textCache.end()) {
        TTF_Font* font = Font(size);
        if (font == nullptr) {
            return;
        }
        SDL_Surface* surface = TTF_RenderUTF8_Solid(font, text, c);
        if (surface == nullptr) {
            return;
        }
        Texture t{SDL_CreateTextureFromSurface(Renderer(), surface), surface->w, surface->h};
        SDL_FreeSurface(surface);
        it = run.textCache.emplace(std::move(key), CachedText{t, run.shownFrames}).first;
    }
    it->second.lastUsed = run.shownFrames;
    const Texture& t = it->second.texture;
    BatchSprite(t.texture,
                SpritePart{SDL_FPoint{float(x), float(y)},
                           SDL_FRect{0, 0, float(t.width), float(t.height)}},
                0.0);
}

} // namespace kit::sdl
