// The sprite sheet on SDL's software renderer: a Frame's sprites of several pictures, its fills
// and its texts, drawn through the one sheet, set the pixels they set with a texture for each
// picture and plain-colour fills, in two draw calls (the clear and the quads).
#include "kit/sdl/draw_batch.h"
#include "kit/sdl/glyph_atlas.h"
#include "kit/sdl/sprite_sheet.h"

#include "support/software_canvas.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace {

constexpr int Size = 200;

// A w x h picture: an opaque shape of its own colours inside transparent margins.
SDL_Surface* MakePicture(int w, int h, Uint32 tint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 2 && x < w - 3 && y >= 1 && y < h - 2 && (x * 3 + y) % 5 != 0;
            row[x] = inside ? 0xFF000000u | (Uint32(x * 7 + y * 3) << 8 & 0xFFFF00u) | tint : 0;
        }
    }
    return s;
}

struct Canvas : SoftwareCanvas {
    Canvas() : SoftwareCanvas(Size) {}
};

struct Picture {
    SDL_Surface* surface;
    kit::SheetPlace place;
    SDL_Rect visible;
};

// Draws the scene on canvas; with a sheet when withSheet. Returns the draw calls of its list.
int DrawScene(Canvas& canvas, bool withSheet, TTF_Font* font) {
    EXPECT_TRUE(kit::StartBatch(canvas.renderer));
    if (withSheet) {
        EXPECT_TRUE(kit::StartSheet(canvas.renderer));
    }
    std::vector<Picture> pictures;
    for (const auto& [w, h, tint] :
         {std::tuple{40, 30, 0x40u}, std::tuple{17, 23, 0xC0u}, std::tuple{64, 64, 0x10u}}) {
        Picture p{MakePicture(w, h, tint), {}, {}};
        EXPECT_TRUE(kit::PlaceInSheet(canvas.renderer, p.surface, p.place));
        EXPECT_EQ(p.place.own, !withSheet);
        p.visible = kit::VisibleRect(p.surface);
        pictures.push_back(p);
    }
    kit::GlyphAtlas glyphs;
    EXPECT_TRUE(kit::MakeGlyphAtlas(canvas.renderer, font, glyphs));
    kit::BatchClear(SDL_Color{20, 30, 40, 255});
    kit::BatchFill(SDL_Rect{5, 5, 120, 60}, SDL_Color{200, 0, 0, 255});
    for (int i = 0; i < 12; ++i) {
        const Picture& p = pictures[std::size_t(i % 3)];
        kit::SpritePart part =
            i % 4 == 0 ? kit::VisiblePart(p.surface->w, p.surface->h, p.visible, float(30 + i * 13),
                                          float(40 + i * 11), 1.5f)
                       : kit::PlacedPart(p.surface->w, p.surface->h, p.visible, i * 14, i * 12);
        part.uv = kit::PlaceUv(p.place, p.visible);
        kit::BatchSprite(p.place.texture, part, i % 4 == 0 ? 90.0 * (i / 4) : 0.0);
        kit::BatchFill(SDL_Rect{i * 15, 150 - i * 3, 9, 4}, SDL_Color{0, Uint8(i * 20), 90, 255});
    }
    kit::BatchText(glyphs, 10, 170, SDL_Color{255, 255, 0, 255}, "SCORE: 930 Lv:37");
    kit::FlushBatch();
    const int calls = kit::BatchCalls();
    SDL_RenderFlush(canvas.renderer);
    kit::FreeGlyphAtlas(glyphs);
    for (Picture& p : pictures) {
        kit::FreePlace(p.place);
        SDL_FreeSurface(p.surface);
    }
    kit::StopSheet();
    kit::StopBatch();
    return calls;
}

} // namespace

TEST(SpriteSheet, AFrameThroughTheSheetIsTheSamePictureInTwoCalls) {
    TTF_Init();
    TTF_Font* font =
        TTF_OpenFont((std::string(ZORBATHEX_DATA_DIR) + "/atari full.ttf").c_str(), 16);
    ASSERT_NE(font, nullptr);
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
    Canvas separate, sheet;
    const int separateCalls = DrawScene(separate, false, font);
    const int sheetCalls = DrawScene(sheet, true, font);
    EXPECT_EQ(Differences(separate, sheet), 0);
    EXPECT_GT(separateCalls, 20) << "a texture per picture and plain fills: a call per change";
    EXPECT_EQ(sheetCalls, 2) << "the clear, then every quad in one call";
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST(SpriteSheet, APictureThatDoesNotFitGetsATextureOfItsOwn) {
    Canvas canvas;
    ASSERT_TRUE(kit::StartSheet(canvas.renderer));
    SDL_Surface* wide = MakePicture(kit::SheetWidth + 1, 8, 0x20u);
    SDL_Surface* small = MakePicture(8, 8, 0x20u);
    kit::SheetPlace place;
    ASSERT_TRUE(kit::PlaceInSheet(canvas.renderer, wide, place));
    EXPECT_TRUE(place.own);
    EXPECT_EQ(place.rect.w, kit::SheetWidth + 1);
    EXPECT_GE(place.textureWidth, place.rect.w);
    kit::FreePlace(place);
    // Rows fill up: then every further picture, however small, gets its own texture.
    int inSheet = 0;
    SDL_Surface* tall = MakePicture(kit::SheetWidth - 8, kit::SheetHeight / 4, 0x30u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(kit::PlaceInSheet(canvas.renderer, tall, place));
        inSheet += !place.own;
        kit::FreePlace(place);
    }
    EXPECT_EQ(inSheet, 3) << "the white block's row, then three rows of a quarter each";
    ASSERT_TRUE(kit::PlaceInSheet(canvas.renderer, small, place));
    EXPECT_FALSE(place.own) << "a small picture still fits in the room left";
    kit::FreePlace(place);
    for (SDL_Surface* s : {wide, small, tall}) {
        SDL_FreeSurface(s);
    }
    kit::StopSheet();
}
