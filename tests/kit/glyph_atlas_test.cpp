// Text drawn from the glyph atlas against the whole string rendered by SDL_ttf and copied, on
// SDL's software renderer: the same pixels, in any colour, at the sizes the game uses.
#include "kit/sdl/draw_batch.h"
#include "kit/sdl/glyph_atlas.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace {

// Each case draws the same string twice on separate in-memory surfaces, once as a whole SDL_ttf
// picture copied over and once through the atlas and the batch, and then compares the two pixel by
// pixel. Both surfaces start from the same clear colour, so a differing pixel comes from the text.
// The batch is started on the atlas's own renderer, filled, flushed and stopped before the pixels
// are read. A second test checks which strings an atlas accepts.
constexpr int Width = 800, Height = 120;

struct Target {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
    // Members are initialised in declaration order, so the surface exists by the time the renderer
    // is made from it.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Target() {
        SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
        SDL_RenderClear(renderer);
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Uint32 At(int x, int y) const {
        // The pitch is in bytes and a pixel takes four: with a pitch of 3200, At(7, 9) reads
        // element 9 * 3200 / 4 + 7 = 7207.
        return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
};

struct Font {
    Font() {
        TTF_Init();
    }
    ~Font() {
        TTF_Quit();
    }
    TTF_Font* Open(int size) {
        TTF_Font* f =
            TTF_OpenFont((std::string(ZORBATHEX_DATA_DIR) + "/atari full.ttf").c_str(), size);
        if (f != nullptr) {
            TTF_SetFontHinting(f, TTF_HINTING_MONO); // as the game opens it
        }
        return f;
    }
};

} // namespace

TEST(GlyphAtlas, TextsSetTheWholeStringsPixels) {
    Font fonts;
    // size, text, colour
    const struct {
        int size;
        const char* text;
        SDL_Color colour;
    } cases[] = {
        {16, "SCORE: 930", {255, 255, 255, 255}},
        {16, "HP:", {0, 255, 0, 255}},
        {16, "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ", {200, 100, 50, 255}},
        {16, "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~  two  spaces", {255, 255, 255, 255}},
        {64, "ZORBATHEX", {255, 255, 255, 255}},
        {64, "Lv:60 gq", {90, 180, 255, 255}},
    };
    for (const auto& c : cases) {
        TTF_Font* font = fonts.Open(c.size);
        ASSERT_NE(font, nullptr);
        Target copied, batched;
        SDL_Surface* whole = TTF_RenderUTF8_Solid(font, c.text, c.colour);
        ASSERT_NE(whole, nullptr);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(copied.renderer, whole);
        const SDL_Rect dest{7, 9, whole->w, whole->h};
        SDL_RenderCopy(copied.renderer, texture, nullptr, &dest);
        // SDL may queue draw calls, and At reads the surface's memory directly, so the queue has
        // to be run first.
        SDL_RenderFlush(copied.renderer);
        kit::GlyphAtlas atlas;
        ASSERT_TRUE(kit::MakeGlyphAtlas(batched.renderer, font, atlas)) << c.size;
        ASSERT_TRUE(kit::AtlasHolds(atlas, c.text));
        ASSERT_TRUE(kit::StartBatch(batched.renderer));
        kit::BatchText(atlas, 7, 9, c.colour, c.text);
        kit::FlushBatch();
        kit::StopBatch();
        SDL_RenderFlush(batched.renderer);
        int differences = 0, drawn = 0;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                differences += copied.At(x, y) != batched.At(x, y);
                // The text starts at (7, 9), so the corner pixel keeps the background colour.
                // Counting the pixels unlike it stops two blank pictures from passing as equal.
                drawn += copied.At(x, y) != copied.At(0, 0);
            }
        }
        EXPECT_GT(drawn, 20) << c.text;
        EXPECT_EQ(differences, 0) << c.size << " " << c.text;
        // Freed while its renderer still lives: batched goes at the end of this pass, and
        // destroying a renderer destroys its textures too.
        kit::FreeGlyphAtlas(atlas);
        SDL_DestroyTexture(texture);
        SDL_FreeSurface(whole);
        TTF_CloseFont(font);
    }
}

TEST(GlyphAtlas, HoldsPrintableAsciiOnly) {
    Font fonts;
    TTF_Font* font = fonts.Open(16);
    ASSERT_NE(font, nullptr);
    Target target;
    kit::GlyphAtlas atlas;
    EXPECT_FALSE(kit::AtlasHolds(atlas, "A")) << "an atlas that was never made holds nothing";
    ASSERT_TRUE(kit::MakeGlyphAtlas(target.renderer, font, atlas));
    EXPECT_TRUE(kit::AtlasHolds(atlas, "HISCORE:21140"));
    // An empty text has no character that the atlas could lack.
    EXPECT_TRUE(kit::AtlasHolds(atlas, ""));
    EXPECT_FALSE(kit::AtlasHolds(atlas, "caf\xc3\xa9")) << "UTF-8 beyond ASCII";
    EXPECT_FALSE(kit::AtlasHolds(atlas, "tab\there"));
    kit::FreeGlyphAtlas(atlas);
    EXPECT_EQ(atlas.texture, nullptr);
    TTF_CloseFont(font);
}
