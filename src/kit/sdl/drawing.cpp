// drawing.cpp -- images through SDL_image into the sprite sheet, boxes and the clear, gathered
// into the Frame's batch.
#include "kit/sdl/draw_batch.h"
#include "kit/sdl/parts.h"
#include "kit/sdl/sprite_sheet.h"

#include <SDL_image.h>

#include <numbers>
#include <vector>

namespace kit::sdl {

namespace {

struct Image {
    SheetPlace place;
    int width = 0, height = 0;
    SDL_Rect visible{}; // the smallest rectangle holding every texel that is not transparent
};

// From the first LoadImage to ForgetImages.
struct Run {
    std::vector<Image> images;
};

Run run;

} // namespace

void Clear(Rgb colour) {
    BatchClear(SDL_Color{Uint8(colour.r), Uint8(colour.g), Uint8(colour.b), 255});
}

int LoadGraph(const char* path) {
    SDL_Surface* loaded = IMG_Load(path);
    if (loaded == nullptr) {
        return -1;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (surface == nullptr) {
        return -1;
    }
    SheetPlace place;
    if (!PlaceInSheet(Renderer(), surface, place)) {
        SDL_FreeSurface(surface);
        return -1;
    }
    // Sprites are drawn without their transparent margins: the same picture, fewer pixels to
    // blend (a ship's spark image is 36 x 36 around an 8 x 8 dot).
    run.images.push_back(Image{place, surface->w, surface->h, VisibleRect(surface)});
    SDL_FreeSurface(surface);
    return int(run.images.size()) - 1;
}

void DrawGraph(int image, int x, int y) {
    const Image& i = run.images[std::size_t(image)];
    if (i.visible.w == 0) {
        return;
    }
    SpritePart part = PlacedPart(i.width, i.height, i.visible, x, y);
    part.uv = PlaceUv(i.place, i.visible);
    BatchSprite(i.place.texture, part, 0.0);
}

void DrawRotaGraph(int image, int cx, int cy, double scale, double angle) {
    const Image& i = run.images[std::size_t(image)];
    if (i.visible.w == 0) {
        return;
    }
    // Radians turning clockwise on screen, as SDL's degrees do.
    SpritePart part = VisiblePart(i.width, i.height, i.visible, float(cx), float(cy), float(scale));
    part.uv = PlaceUv(i.place, i.visible);
    BatchSprite(i.place.texture, part, angle * 180.0 / std::numbers::pi);
}

void DrawBox(int x1, int y1, int x2, int y2, Rgb colour, bool fill) {
    // The corners come in any order; the right and bottom edges are left out.
    const int left = x1 < x2 ? x1 : x2;
    const int top = y1 < y2 ? y1 : y2;
    const SDL_Rect r{left, top, (x1 < x2 ? x2 : x1) - left, (y1 < y2 ? y2 : y1) - top};
    if (r.w == 0 || r.h == 0) {
        return;
    }
    const SDL_Color c{Uint8(colour.r), Uint8(colour.g), Uint8(colour.b), 255};
    if (fill) {
        BatchFill(r, c);
        return;
    }
    // The outline as four filled strips: the pixels SDL_RenderDrawRect sets.
    BatchFill(SDL_Rect{r.x, r.y, r.w, 1}, c);
    if (r.h > 1) {
        BatchFill(SDL_Rect{r.x, r.y + r.h - 1, r.w, 1}, c);
    }
    if (r.h > 2) {
        BatchFill(SDL_Rect{r.x, r.y + 1, 1, r.h - 2}, c);
        if (r.w > 1) {
            BatchFill(SDL_Rect{r.x + r.w - 1, r.y + 1, 1, r.h - 2}, c);
        }
    }
}

void ForgetImages() {
    for (Image& image : run.images) {
        FreePlace(image.place);
    }
    run = {};
}

} // namespace kit::sdl
