// glyph_atlas.cpp -- the printable characters of a font size in one texture, drawn as quads.
#include "kit/sdl/glyph_atlas.h"

#include "kit/sdl/draw_batch.h"

#include <algorithm>
#include <cstddef>

namespace kit {

namespace {

constexpr int Columns = 16;

// The glyph of the character starting at p, and where the next one starts. UTF-8 sequences
// beyond ASCII (and control characters) take the glyph of '?'.
const GlyphAtlas::Glyph& NextGlyph(const GlyphAtlas& atlas, const char*& p) {
    // The caller makes sure p is not at the terminating zero. Read as unsigned, bytes from 0x80 up
    // compare as large values rather than negative ones.
    auto c = static_cast<unsigned char>(*p++);
    if (c >= 0x80) {
        // Continuation bytes are skipped so that a sequence gives one '?', not one per byte: for
        // C3 A9, C3 is taken and A9 passed over. The terminating zero is no continuation byte, so
        // a cut-off sequence stops there.
        while ((static_cast<unsigned char>(*p) & 0xC0) == 0x80) {
            ++p;
        }
    }
    if (c < GlyphAtlas::First || c > GlyphAtlas::Last) {
        c = '?';
    }
    return atlas.glyphs[std::size_t(c - GlyphAtlas::First)];
}

} // namespace

// Two passes: the first measures every glyph, since the widest advance sets the cell width of the
// grid; the second renders each into its cell. Only a complete grid goes to the sprite sheet, so a
// failure before that leaves no place to give back.
bool MakeGlyphAtlas(SDL_Renderer* renderer, TTF_Font* font, GlyphAtlas& atlas) {
    atlas = GlyphAtlas{};
    int cellWidth = 1;
    for (int c = GlyphAtlas::First; c <= GlyphAtlas::Last; ++c) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, Uint32(c), &minX, &maxX, &minY, &maxY, &advance) != 0 ||
            minX < 0 || maxX > advance) {
            return false;
        }
        cellWidth = std::max(cellWidth, advance);
    }
    constexpr int Count = GlyphAtlas::Last - GlyphAtlas::First + 1;
    const int lineHeight = TTF_FontHeight(font);
    // Rounded up: 95 glyphs in 16 columns give (95 + 15) / 16 = 6 rows, the last one short.
    const int rows = (Count + Columns - 1) / Columns;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, Columns * cellWidth, rows * lineHeight,
                                                        32, SDL_PIXELFORMAT_ARGB8888);
    if (sheet == nullptr) {
        return false;
    }
    SDL_FillRect(sheet, nullptr, 0);
    bool ok = true;
    for (int i = 0; i < Count && ok; ++i) {
        const char text[2] = {char(GlyphAtlas::First + i), '\0'};
        SDL_Surface* solid = TTF_RenderUTF8_Solid(font, text, SDL_Color{255, 255, 255, 255});
        // VisibleRect reads ARGB8888, and solid rendering gives a palette surface. SDL_FreeSurface
        // accepts null, so a failed rendering and a failed conversion share the path below.
        SDL_Surface* glyph = solid != nullptr
                                 ? SDL_ConvertSurfaceFormat(solid, SDL_PIXELFORMAT_ARGB8888, 0)
                                 : nullptr;
        SDL_FreeSurface(solid);
        if (glyph == nullptr || glyph->h != lineHeight || glyph->w > cellWidth) {
            ok = false;
        } else {
            GlyphAtlas::Glyph& g = atlas.glyphs[i];
            // 'A' is i = 33: column 1, row 2. The width kept is the rendered one, which BatchText
            // and TextWidth use as the advance.
            g.cell = SDL_Rect{(i % Columns) * cellWidth, (i / Columns) * lineHeight, glyph->w,
                              lineHeight};
            g.visible = VisibleRect(glyph);
            // Without blending, the texels are copied with their alpha as it is.
            SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_NONE);
            // SDL_BlitSurface writes the clipped rectangle back into its last argument, so it gets
            // a copy of the cell.
            SDL_Rect at = g.cell;
            ok = SDL_BlitSurface(glyph, nullptr, sheet, &at) == 0;
        }
        SDL_FreeSurface(glyph);
    }
    SheetPlace place;
    ok = ok && PlaceInSheet(renderer, sheet, place);
    SDL_FreeSurface(sheet);
    if (!ok) {
        atlas = GlyphAtlas{};
        return false;
    }
    // The cells as they lie in the texture.
    for (GlyphAtlas::Glyph& g : atlas.glyphs) {
        // Until here the cells were relative to the grid; BatchText divides by the size of the
        // whole texture.
        g.cell.x += place.rect.x;
        g.cell.y += place.rect.y;
    }
    atlas.place = place;
    atlas.texture = place.texture;
    atlas.width = place.textureWidth;
    atlas.height = place.textureHeight;
    atlas.lineHeight = lineHeight;
    return true;
}

void FreeGlyphAtlas(GlyphAtlas& atlas) {
    FreePlace(atlas.place);
    atlas = GlyphAtlas{};
}

bool AtlasHolds(const GlyphAtlas& atlas, const char* text) {
    if (atlas.texture == nullptr) {
        return false;
    }
    // Going byte by byte is enough: each byte of a longer UTF-8 sequence is 0x80 or more, above
    // Last. An empty text is held.
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < GlyphAtlas::First || c > GlyphAtlas::Last) {
            return false;
        }
    }
    return true;
}

void BatchText(const GlyphAtlas& atlas, int x, int y, SDL_Color colour, const char* text) {
    if (atlas.texture == nullptr) {
        return;
    }
    const float w = float(atlas.width), h = float(atlas.height);
    int pen = x;
    // NextGlyph moves p on, so the loop has no step of its own.
    for (const char* p = text; *p != '\0';) {
        const GlyphAtlas::Glyph& g = NextGlyph(atlas, p);
        const SDL_Rect& v = g.visible;
        // A space has nothing to draw but still moves the pen.
        if (v.w > 0) {
            // The pen position serves as the centre, so the box is simply the visible rectangle's
            // offset within the cell; with no turn, the centre has no other effect.
            const SpritePart part{SDL_FPoint{float(pen), float(y)},
                                  SDL_FRect{float(v.x), float(v.y), float(v.w), float(v.h)},
                                  SDL_FRect{float(g.cell.x + v.x) / w, float(g.cell.y + v.y) / h,
                                            float(v.w) / w, float(v.h) / h}};
            BatchSprite(atlas.texture, part, 0.0, colour);
        }
        pen += g.cell.w;
    }
}

void BatchOutlinedText(const GlyphAtlas& atlas, int x, int y, SDL_Color colour, SDL_Color outline,
                       const char* text) {
    // Costs nine quads per visible character, and the outline reaches one pixel beyond the area
    // TextWidth and lineHeight describe.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0) {
                BatchText(atlas, x + dx, y + dy, outline, text);
            }
        }
    }
    BatchText(atlas, x, y, colour, text);
}

// Steps through the text with NextGlyph as BatchText does, so the sum equals the distance its pen
// travels, '?' replacements included. An empty atlas gives 0.
int TextWidth(const GlyphAtlas& atlas, const char* text) {
    int width = 0;
    if (atlas.texture != nullptr) {
        for (const char* p = text; *p != '\0';) {
            width += NextGlyph(atlas, p).cell.w;
        }
    }
    return width;
}

} // namespace kit
