// src/kit/sdl/draw_batch.h: the SDL backend's Frame as a list kept in arrays made once: clears, and
// sprites and rectangles gathered into one SDL_RenderGeometry call per run of one texture, in the
// order they were drawn. A Frame of hundreds of sprites of a few images costs a few draw calls
// instead of hundreds. The list stays after it is drawn, so the same picture can be drawn again
// (under the pause overlay, into a screenshot, into another target) without the game's help.
// Overlays gather into a list of their own, drawn over the picture and then let go.
#pragma once

#include <SDL.h>

namespace kit {

// Allocates the arrays; false when there is no memory for them.
bool StartBatch(SDL_Renderer* renderer);
void StopBatch();

// Part of a texture: the texels inside uv (fractions of the texture) drawn over box, given
// relative to centre, turned by degrees clockwise about centre.
struct SpritePart {
    SDL_FPoint centre{};
    SDL_FRect box{};
    SDL_FRect uv{0, 0, 1, 1};
};
// colour modulates the texels (white: as they are).
void BatchSprite(SDL_Texture* texture, const SpritePart& part, double degrees,
                 SDL_Color colour = SDL_Color{255, 255, 255, 255});

// The texels of an ARGB8888 surface that are not fully transparent, as a rectangle; empty when
// there are none. Sprites are drawn without their transparent margins: the same picture, fewer
// pixels to blend.
SDL_Rect VisibleRect(const SDL_Surface* surface);
// The visible part of a width x height image drawn with its centre at (cx, cy), scaled.
SpritePart VisiblePart(int width, int height, const SDL_Rect& visible, float cx, float cy,
                       float scale);
// The visible part of an image drawn unscaled with its top left corner at (x, y).
SpritePart PlacedPart(int width, int height, const SDL_Rect& visible, int x, int y);
// A filled rectangle of one colour.
void BatchFill(const SDL_Rect& rect, SDL_Color colour);
// Opaque fills are drawn as quads of texture sampling white texels inside uv (the sprite sheet's),
// so they join the runs of the sprites around them; nullptr: as plain colour.
void SetFillTexture(SDL_Texture* texture, const SDL_FRect& uv);
// The whole target cleared to one colour.
void BatchClear(SDL_Color colour);

// Draws the gathered list on the renderer's current target. The list stays: drawing it again
// gives the same picture.
void FlushBatch();
// The gathered list is complete; the next item gathered starts a new one.
void FinishBatch();
// The draw calls FlushBatch makes for the kept list.
int BatchCalls();

// What the platform draws over the picture (pause screen, menus, indicators): from StartOverlay,
// items go to a second list, which DrawOverlay draws once on the current target and empties. The
// Frame's list is left as it was.
void StartOverlay();
void DrawOverlay();

} // namespace kit
