// src/kit/sdl/sprite_sheet.h: one texture for every image, the glyphs of every font size and a
// block of white texels for fills, so that the quads of a Frame are one run of one texture and a
// Frame is a handful of draw calls whatever is on screen. Pictures are packed in rows as they
// come, each inside a transparent gutter, so no quad ever samples a neighbour's texels. A picture
// that does not fit (or any picture when there is no sheet, as in the tests) gets a texture of
// its own, drawn exactly the same way.
#pragma once

#include <SDL.h>

namespace kit {

// Sides of a power of two: every texel's edge is an exact fraction of the sheet, so a quad's
// corners land on texel edges with no rounding.
constexpr int SheetWidth = 2048, SheetHeight = 1024;

// Where a picture lies: in the sheet, or in a texture of its own.
struct SheetPlace {
    SDL_Texture* texture = nullptr;
    SDL_Rect rect{};                         // the picture's texels in texture
    int textureWidth = 0, textureHeight = 0; // of texture
    bool own = false;                        // texture is the picture's alone
};

// Creates the sheet on renderer; false (SDL's error set) when it cannot, and pictures then get
// textures of their own.
bool StartSheet(SDL_Renderer* renderer);
void StopSheet();

// Copies an ARGB8888 surface into the sheet of renderer, or into a new texture of its own (with
// blending on). False when SDL fails.
bool PlaceInSheet(SDL_Renderer* renderer, SDL_Surface* surface, SheetPlace& place);
// Lets a picture go: its own texture is destroyed; its room in the sheet stays taken.
void FreePlace(SheetPlace& place);

// The texture coordinates of part (in the picture's pixels) of a placed picture.
SDL_FRect PlaceUv(const SheetPlace& place, const SDL_Rect& part);

} // namespace kit
