// sprite_sheet.cpp -- one texture for every picture, packed in rows as the pictures come.
#include "kit/sdl/sprite_sheet.h"

#include "kit/sdl/draw_batch.h"

#include <algorithm>
#include <bit>

namespace kit {

namespace {

constexpr int Gutter = 2;    // transparent texels around every picture
constexpr int WhiteSide = 4; // the block of white texels fills are drawn with

// From StartSheet to StopSheet.
struct Sheet {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0;  // where the next picture goes in the current row
    int rowHeight = 0; // of the current row, gutters included
};

Sheet sheet;

// Room for w x h texels with their gutters; false when the sheet is full.
bool TakeRoom(int w, int h, SDL_Rect& room) {
    const int needW = w + 2 * Gutter, needH = h + 2 * Gutter;
    if (needW > SheetWidth) {
        return false;
    }
    if (sheet.x + needW > SheetWidth) {
        sheet.y += sheet.rowHeight;
        sheet.x = 0;
        sheet.rowHeight = 0;
    }
    if (sheet.y + needH > SheetHeight) {
        return false;
    }
    room = SDL_Rect{sheet.x, sheet.y, needW, needH};
    sheet.x += needW;
    sheet.rowHeight = std::max(sheet.rowHeight, needH);
    return true;
}

// Copies surface into the sheet with a transparent gutter around it.
bool CopyIntoSheet(SDL_Surface* surface, const SDL_Rect& room) {
    SDL_Surface* framed =
        SDL_CreateRGBSurfaceWithFormat(0, room.w, room.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (framed == nullptr) {
        return false;
    }
    SDL_FillRect(framed, nullptr, 0);
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_Rect at{Gutter, Gutter, surface->w, surface->h};
    const bool ok = SDL_BlitSurface(surface, nullptr, framed, &at) == 0 &&
                    SDL_UpdateTexture(sheet.texture, &room, framed->pixels, framed->pitch) == 0;
    SDL_FreeSurface(framed);
    return ok;
}

} // namespace

bool StartSheet(SDL_Renderer* renderer) {
    sheet = {};
    sheet.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      SheetWidth, SheetHeight);
    if (sheet.texture == nullptr) {
        return false;
    }
    sheet.renderer = renderer;
    SDL_SetTextureBlendMode(sheet.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sheet.texture, SDL_ScaleModeNearest);
    // The white block first: every opaque fill of a Frame is a quad of the sheet.
    SDL_Surface* white =
        SDL_CreateRGBSurfaceWithFormat(0, WhiteSide, WhiteSide, 32, SDL_PIXELFORMAT_ARGB8888);
    SheetPlace place;
    if (white != nullptr) {
        SDL_FillRect(white, nullptr, 0xFFFFFFFFu);
        if (PlaceInSheet(renderer, white, place) && !place.own) {
            // The centre of the block: every corner of a fill samples the same white.
            const SDL_Rect centre{WhiteSide / 2 - 1, WhiteSide / 2 - 1, 2, 2};
            SetFillTexture(sheet.texture, PlaceUv(place, centre));
        }
        SDL_FreeSurface(white);
    }
    return true;
}

void StopSheet() {
    SetFillTexture(nullptr, SDL_FRect{});
    SDL_DestroyTexture(sheet.texture);
    sheet = {};
}

bool PlaceInSheet(SDL_Renderer* renderer, SDL_Surface* surface, SheetPlace& place) {
    place = SheetPlace{};
    SDL_Rect room{};
    if (renderer == sheet.renderer && sheet.texture != nullptr &&
        TakeRoom(surface->w, surface->h, room) && CopyIntoSheet(surface, room)) {
        place = SheetPlace{sheet.texture,
                           SDL_Rect{room.x + Gutter, room.y + Gutter, surface->w, surface->h},
                           SheetWidth, SheetHeight, false};
        return true;
    }
    // A texture of its own, its sides also powers of two, the picture in its top left corner.
    SDL_Surface* padded = SDL_CreateRGBSurfaceWithFormat(
        0, int(std::bit_ceil(unsigned(surface->w))), int(std::bit_ceil(unsigned(surface->h))), 32,
        SDL_PIXELFORMAT_ARGB8888);
    if (padded == nullptr) {
        return false;
    }
    SDL_FillRect(padded, nullptr, 0);
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_Texture* texture = SDL_BlitSurface(surface, nullptr, padded, nullptr) == 0
                               ? SDL_CreateTextureFromSurface(renderer, padded)
                               : nullptr;
    const int width = padded->w, height = padded->h;
    SDL_FreeSurface(padded);
    if (texture == nullptr) {
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    place = SheetPlace{texture, SDL_Rect{0, 0, surface->w, surface->h}, width, height, true};
    return true;
}

void FreePlace(SheetPlace& place) {
    if (place.own) {
        SDL_DestroyTexture(place.texture);
    }
    place = SheetPlace{};
}

SDL_FRect PlaceUv(const SheetPlace& place, const SDL_Rect& part) {
    const float w = float(place.textureWidth), h = float(place.textureHeight);
    return SDL_FRect{float(place.rect.x + part.x) / w, float(place.rect.y + part.y) / h,
                     float(part.w) / w, float(part.h) / h};
}

} // namespace kit
