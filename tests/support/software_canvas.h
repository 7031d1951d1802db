// A square picture drawn by SDL's software renderer, for tests that compare two ways of drawing
// pixel by pixel.
#pragma once

#include <SDL.h>

struct SoftwareCanvas {
    explicit SoftwareCanvas(int side) : size(side) {}
    ~SoftwareCanvas() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    Uint32 At(int x, int y) const {
        return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    }

    int size;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
};

// How many pixels of two canvases of one size differ.
inline int Differences(const SoftwareCanvas& a, const SoftwareCanvas& b) {
    int count = 0;
    for (int y = 0; y < a.size; ++y) {
        for (int x = 0; x < a.size; ++x) {
            count += a.At(x, y) != b.At(x, y);
        }
    }
    return count;
}
