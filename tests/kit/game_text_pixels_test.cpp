// The game's own texts and the overlays' through the glyph atlas, on SDL's software renderer,
// against the way they were drawn before the atlas drew them all: the whole string rendered by
// SDL_ttf and copied (in its colour for the game, white under a colour modulation for the
// overlays). Each picture's checksum is pinned as well, so a change of the font file, of its
// rendering or of the browser build's cut-down copy of the font shows here. The game's texts are
// outlined: the whole string in the dark outline colour at the eight neighbouring offsets, then
// in its colour, over a field that is not plain.
#include "kit/sdl/draw_batch.h"
#include "kit/sdl/glyph_atlas.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

namespace {

constexpr SDL_Color White{255, 255, 255, 255};
constexpr SDL_Color Red{255, 0, 0, 255};
constexpr SDL_Color Green{0, 255, 0, 255};
constexpr SDL_Color Gold{255, 200, 0, 255};
constexpr SDL_Color Background{10, 20, 30, 255};
constexpr SDL_Color Outline{0, 0, 0, 255};
constexpr int Margin = 3;

enum class Before { InItsColour, WhiteModulated };

struct GameText {
    int size;
    const char* text;
    SDL_Color colour;
    Before before;
    std::uint32_t checksum; // of the picture drawn before the atlas drew every text
};

// The title, the panel, the banners and the overlays, with typical numbers.
const GameText Texts[] = {
    {64, "ZORBATHEX", White, Before::InItsColour, 0x5f541fecu},
    {16, "Push X Key", White, Before::InItsColour, 0x12038975u},
    {16, "HIGH SCORE:21140", White, Before::InItsColour, 0x9e52ba65u},
    {16, "Lv:37", White, Before::InItsColour, 0xf2a8f2a5u},
    {16, "SCORE: 930", White, Before::InItsColour, 0x6590b0d5u},
    {16, "QUORV: 3", White, Before::InItsColour, 0x1012f9a4u},
    {16, "TYPE: NORMAL", White, Before::InItsColour, 0x92562e54u},
    {16, "TYPE: DANMAKU", White, Before::InItsColour, 0xda1d4b74u},
    {16, "TYPE: SPEED", White, Before::InItsColour, 0xd18ea46cu},
    {16, "TYPE: SNYPER", White, Before::InItsColour, 0x05fc3b2du},
    {16, "SPECIAL:", White, Before::InItsColour, 0xd85d2dc4u},
    {16, "GAME OVER", Red, Before::InItsColour, 0xd46e1fbeu},
    {16, "R key to restert", White, Before::InItsColour, 0xfb85dc9du},
    {16, "ANAP 120", White, Before::InItsColour, 0xd92323d4u},
    {16, "Quorvation!", White, Before::InItsColour, 0xbff8065cu},
    {16, "OK", Green, Before::InItsColour, 0xa72f870du},
    {16, "HP:", Green, Before::InItsColour, 0xebf4be8du},
    {16, "HISCORE:21140", White, Before::InItsColour, 0x88ef9c44u},
    {16, "All Clear Bonus : 5000", White, Before::InItsColour, 0x0b9832c4u},
    {16, "RANK UP", White, Before::InItsColour, 0x25bbc9b5u},
    {64, "PAUSED", White, Before::WhiteModulated, 0xfc41d1a4u},
    {16, "Left Right Up Down", Gold, Before::WhiteModulated, 0x43c76879u},
    {16, "P, Pause / Start", Gold, Before::WhiteModulated, 0x578c1a69u},
    {16, "VOLUME 70", White, Before::WhiteModulated, 0x61181564u},
    {16, "SOUND OFF", White, Before::WhiteModulated, 0xb32b02edu},
    {16, "4x  game 2/3, F 1234 / 5678", White, Before::WhiteModulated, 0x98b6d33du},
};

struct Canvas {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    Canvas(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface)) {
        SDL_SetRenderDrawColor(renderer, Background.r, Background.g, Background.b, 255);
        SDL_RenderClear(renderer);
    }
    ~Canvas() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Uint32 At(int x, int y) const {
        return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
    // FNV-1a over the pixels, row by row.
    std::uint32_t Checksum() const {
        std::uint32_t hash = 2166136261u;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                const Uint32 p = At(x, y);
                for (int shift = 0; shift < 32; shift += 8) {
                    hash = (hash ^ ((p >> shift) & 0xFFu)) * 16777619u;
                }
            }
        }
        return hash;
    }
    int Differences(const Canvas& other) const {
        int count = 0;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                count += At(x, y) != other.At(x, y);
            }
        }
        return count;
    }
    int Drawn() const {
        int count = 0;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                count += At(x, y) != At(0, 0);
            }
        }
        return count;
    }
};

// A font file at each size, opened as the game opens it, with its glyph atlases made on canvases
// of their own as needed.
class Fonts {
  public:
    explicit Fonts(std::string file) : file_(std::move(file)) {
        TTF_Init();
    }
    ~Fonts() {
        for (auto& [size, font] : fonts_) {
            TTF_CloseFont(font);
        }
        TTF_Quit();
    }
    TTF_Font* At(int size) {
        TTF_Font*& font = fonts_[size];
        if (font == nullptr) {
            font = TTF_OpenFont(file_.c_str(), size);
            if (font != nullptr) {
                TTF_SetFontHinting(font, TTF_HINTING_MONO);
            }
        }
        return font;
    }

  private:
    std::string file_;
    std::map<int, TTF_Font*> fonts_;
};

// The picture a text gave before the atlas drew every text, at (x, y) in colour.
void DrawBefore(Canvas& canvas, TTF_Font* font, const GameText& t, int x, int y, SDL_Color colour) {
    const bool modulated = t.before == Before::WhiteModulated;
    SDL_Surface* whole = TTF_RenderUTF8_Solid(font, t.text, modulated ? White : colour);
    ASSERT_NE(whole, nullptr);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(canvas.renderer, whole);
    if (modulated) {
        SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    }
    const SDL_Rect dest{x, y, whole->w, whole->h};
    SDL_RenderCopy(canvas.renderer, texture, nullptr, &dest);
    SDL_RenderFlush(canvas.renderer);
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(whole);
}

void DrawBefore(Canvas& canvas, TTF_Font* font, const GameText& t) {
    DrawBefore(canvas, font, t, Margin, Margin, t.colour);
}

void DrawThroughAtlas(Canvas& canvas, TTF_Font* font, const GameText& t, bool outlined = false) {
    kit::GlyphAtlas atlas;
    ASSERT_TRUE(kit::MakeGlyphAtlas(canvas.renderer, font, atlas));
    ASSERT_TRUE(kit::StartBatch(canvas.renderer));
    if (outlined) {
        kit::BatchOutlinedText(atlas, Margin, Margin, t.colour, Outline, t.text);
    } else {
        kit::BatchText(atlas, Margin, Margin, t.colour, t.text);
    }
    kit::FlushBatch();
    kit::StopBatch();
    SDL_RenderFlush(canvas.renderer);
    kit::FreeGlyphAtlas(atlas);
}

// A busy field under the text: stripes of colours, bright ones included.
void Stripes(Canvas& canvas) {
    for (int x = 0; x < canvas.surface->w; x += 3) {
        SDL_SetRenderDrawColor(canvas.renderer, Uint8(x * 37), Uint8(255 - x * 11), Uint8(x * 5),
                               255);
        const SDL_Rect stripe{x, 0, 3, canvas.surface->h};
        SDL_RenderFillRect(canvas.renderer, &stripe);
    }
    SDL_RenderFlush(canvas.renderer);
}

// The canvas a text is drawn on: its measured size and a margin around it.
struct Size {
    int width, height;
};

Size CanvasFor(TTF_Font* font, const char* text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text, &w, &h);
    return {w + 2 * Margin, h + 2 * Margin};
}

std::string GameFont() {
    return std::string(ZORBATHEX_DATA_DIR) + "/atari full.ttf";
}

} // namespace

TEST(GameTextPixels, TheAtlasDrawsEachTextAsBefore) {
    Fonts fonts(GameFont());
    for (const GameText& t : Texts) {
        TTF_Font* font = fonts.At(t.size);
        ASSERT_NE(font, nullptr);
        const Size size = CanvasFor(font, t.text);
        Canvas before(size.width, size.height), now(size.width, size.height);
        DrawBefore(before, font, t);
        DrawThroughAtlas(now, font, t);
        EXPECT_GT(before.Drawn(), 10) << t.text;
        EXPECT_EQ(now.Differences(before), 0) << t.size << " " << t.text;
        EXPECT_EQ(before.Checksum(), t.checksum) << std::hex << t.text;
    }
}

TEST(GameTextPixels, OutlinedTextsAreTheTextOverItsDarkOutline) {
    Fonts fonts(GameFont());
    for (const GameText& t : Texts) {
        if (t.before != Before::InItsColour) {
            continue; // the game's texts
        }
        TTF_Font* font = fonts.At(t.size);
        ASSERT_NE(font, nullptr);
        const Size size = CanvasFor(font, t.text);
        Canvas expected(size.width, size.height), now(size.width, size.height);
        Stripes(expected);
        Stripes(now);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) {
                    DrawBefore(expected, font, t, Margin + dx, Margin + dy, Outline);
                }
            }
        }
        DrawBefore(expected, font, t);
        DrawThroughAtlas(now, font, t, true);
        EXPECT_EQ(now.Differences(expected), 0) << t.size << " " << t.text;
        // The outline is there: dark pixels around the strokes, none of the field's black.
        int dark = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                dark += now.At(x, y) == 0xFF000000u;
            }
        }
        EXPECT_GT(dark, 10) << t.text;
    }
}

TEST(GameTextPixels, WidthsAreTheWholeStringsAndUnknownCharactersAreQuestionMarks) {
    Fonts fonts(GameFont());
    for (const int size : {16, 64}) {
        TTF_Font* font = fonts.At(size);
        ASSERT_NE(font, nullptr);
        Canvas target(8, 8);
        kit::GlyphAtlas atlas;
        ASSERT_TRUE(kit::MakeGlyphAtlas(target.renderer, font, atlas));
        for (const GameText& t : Texts) {
            int w = 0, h = 0;
            TTF_SizeUTF8(font, t.text, &w, &h);
            EXPECT_EQ(kit::TextWidth(atlas, t.text), w) << size << " " << t.text;
            EXPECT_EQ(atlas.lineHeight, h);
        }
        // One '?' per character, however many bytes it takes; none for an empty text.
        EXPECT_EQ(kit::TextWidth(atlas, "caf\xc3\xa9\t!"), kit::TextWidth(atlas, "caf?"
                                                                                 "?!"));
        EXPECT_EQ(kit::TextWidth(atlas, "\xe2\x82\xac"), kit::TextWidth(atlas, "?"));
        EXPECT_EQ(kit::TextWidth(atlas, ""), 0);
        kit::FreeGlyphAtlas(atlas);
    }
    const GameText accented{16, "Ren\xc3\xa9", White, Before::InItsColour, 0};
    const GameText asked{16, "Ren?", White, Before::InItsColour, 0};
    TTF_Font* font = fonts.At(16);
    const Size size = CanvasFor(font, asked.text);
    Canvas withAccent(size.width, size.height), withMark(size.width, size.height);
    DrawThroughAtlas(withAccent, font, accented);
    DrawThroughAtlas(withMark, font, asked);
    EXPECT_EQ(withAccent.Differences(withMark), 0);
}

// The browser build's font is the game's cut down to printable ASCII (scripts/web-data.sh); every
// text must come out of it pixel for pixel as from the whole font. Needs Python's fontTools.
TEST(GameTextPixels, TheBrowsersCutDownFontDrawsTheSamePixels) {
    if (std::system("/usr/bin/python3 -c 'import fontTools.subset' 2>/dev/null") != 0) {
        GTEST_SKIP() << "Python's fontTools is not installed (scripts/install-deps.sh web)";
    }
    namespace fs = std::filesystem;
    const fs::path work =
        fs::temp_directory_path() / ("zorbathex-font-" + std::to_string(std::random_device{}()));
    fs::remove_all(work);
    fs::create_directories(work / "in");
    fs::copy_file(GameFont(), work / "in" / "atari full.ttf");
    const std::string command = std::string(ZORBATHEX_TEST_DIR) + "/../scripts/web-data.sh '" +
                                (work / "in").string() + "' '" + (work / "out").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path cut = work / "out" / "atari full.ttf";
    ASSERT_TRUE(fs::exists(cut));
    EXPECT_LT(fs::file_size(cut), fs::file_size(GameFont()));
    {
        Fonts fonts(cut.string());
        for (const GameText& t : Texts) {
            TTF_Font* font = fonts.At(t.size);
            ASSERT_NE(font, nullptr);
            const Size size = CanvasFor(font, t.text);
            Canvas now(size.width, size.height);
            DrawThroughAtlas(now, font, t);
            EXPECT_EQ(now.Checksum(), t.checksum) << std::hex << t.text;
        }
    }
    fs::remove_all(work);
}
