// src/kit/sdl/glyph_atlas.h: text drawn from glyphs rendered once per font size, plain or outlined.
// Each printable ASCII character of a size is rendered once (white, SDL_ttf's solid rendering) into
// one texture; a text is then one quad per character through the Frame's batch, coloured by its
// vertices. No new string costs a rendering or a texture. With this game's font (no kerning, every
// glyph inside its advance) the pixels are those of the whole string rendered at once.
#pragma once

#include "kit/sdl/sprite_sheet.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace kit {

// The glyphs of one font size, in the sprite sheet; empty (texture nullptr) when they could not be
// made.
struct GlyphAtlas {
    static constexpr int First = 32, Last = 126; // the characters it holds
    SheetPlace place;
    SDL_Texture* texture = nullptr; // the place's
    int width = 0, height = 0;      // of the texture
    int lineHeight = 0;
    struct Glyph {
        SDL_Rect cell{};    // in the texture: the character's whole advance, one line high
        SDL_Rect visible{}; // its texels that are not transparent, relative to the cell
    };
    Glyph glyphs[Last - First + 1]{};
};

// Renders the glyphs of font into the sprite sheet of renderer (sprite_sheet.h). False (and the
// atlas left empty) when a glyph lies outside its advance (kerning or overhang would then change
// the pixels) or SDL fails.
bool MakeGlyphAtlas(SDL_Renderer* renderer, TTF_Font* font, GlyphAtlas& atlas);
void FreeGlyphAtlas(GlyphAtlas& atlas);

// True when every character of text is in the atlas.
bool AtlasHolds(const GlyphAtlas& atlas, const char* text);
// Gathers text (UTF-8) with its top left corner at (x, y) into the batch. A character the atlas
// does not hold is drawn as '?'.
void BatchText(const GlyphAtlas& atlas, int x, int y, SDL_Color colour, const char* text);
// As BatchText, with a one-pixel outline in outline around every stroke (its eight neighbouring
// pixels): the text in outline at the eight offsets first, then in colour over them, so that it
// stays readable over any picture. The text's own pixels are those BatchText sets.
void BatchOutlinedText(const GlyphAtlas& atlas, int x, int y, SDL_Color colour, SDL_Color outline,
                       const char* text);
// The width text takes, in pixels: the sum of its characters' advances, as SDL_ttf measures the
// whole string with this font.
int TextWidth(const GlyphAtlas& atlas, const char* text);

} // namespace kit
