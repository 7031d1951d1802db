// draw_batch.cpp -- quads gathered per texture for SDL_RenderGeometry.
#include "kit/draw_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <numbers>

namespace kit {

namespace {

// Sprites and filled rectangles become quads of four vertices in one shared array, and a run of
// quads with the same texture goes to SDL in one call. BatchSprite and BatchFill add the quads; a
// change of texture or a full array first draws what is waiting, which keeps the drawing order.
// StartBatch must have succeeded before a quad is added, and FlushBatch must follow the last one,
// or the final run stays undrawn. VisibleRect, VisiblePart and PlacedPart work out the cropped
// part of an image that BatchSprite takes.
constexpr int MaxQuads = 2048; // a run longer than this is drawn in several calls

SDL_Renderer* target = nullptr;
std::unique_ptr<SDL_Vertex[]> vertices;
std::unique_ptr<int[]> indices; // two triangles a quad, the same for every batch
SDL_Texture* batchTexture = nullptr;
int quads = 0;

constexpr SDL_Color White{255, 255, 255, 255};

// Starts a batch for texture (nullptr: plain colour) unless the current one is for it.
void Use(SDL_Texture* texture) {
    // The flush has to come before the new texture is stored, because FlushBatch draws the waiting
    // quads with batchTexture.
    if (texture != batchTexture || quads == MaxQuads) {
        FlushBatch();
        batchTexture = texture;
    }
}

SDL_Vertex* NextQuad() {
    return &vertices[std::size_t(quads++) * 4];
}

} // namespace

bool StartBatch(SDL_Renderer* renderer) {
    target = renderer;
    vertices.reset(new (std::nothrow) SDL_Vertex[MaxQuads * 4]);
    indices.reset(new (std::nothrow) int[MaxQuads * 6]);
    if (!vertices || !indices) {
        StopBatch();
        return false;
    }
    for (int q = 0; q < MaxQuads; ++q) {
        const int corner = q * 4;
        // Corners go clockwise from the top left, so the two triangles share the diagonal from 0
        // to 2; quad 1 gets 4, 5, 6, 6, 7, 4.
        const int offsets[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i) {
            indices[std::size_t(q * 6 + i)] = corner + offsets[i];
        }
    }
    quads = 0;
    batchTexture = nullptr;
    return true;
}

void StopBatch() {
    vertices.reset();
    indices.reset();
    target = nullptr;
    quads = 0;
}

void BatchSprite(SDL_Texture* texture, const SpritePart& part, double degrees) {
    Use(texture);
    SDL_Vertex* v = NextQuad();
    const SDL_FRect& b = part.box;
    const SDL_FRect& t = part.uv;
    const SDL_FPoint corner[4] = {
        {b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}};
    const SDL_FPoint uv[4] = {
        {t.x, t.y}, {t.x + t.w, t.y}, {t.x + t.w, t.y + t.h}, {t.x, t.y + t.h}};
    // Turned as SDL_RenderCopyEx turns: clockwise on a screen whose y grows downward.
    float c = 1, s = 0;
    if (degrees != 0.0) {
        const double radians = degrees * std::numbers::pi / 180.0;
        c = float(std::cos(radians));
        s = float(std::sin(radians));
    }
    for (int i = 0; i < 4; ++i) {
        // The box is relative to the centre, so its corners turn about that point: at 90 degrees a
        // corner at (10, 0) lands at (0, 10), straight below.
        const SDL_FPoint p{part.centre.x + corner[i].x * c - corner[i].y * s,
                           part.centre.y + corner[i].x * s + corner[i].y * c};
        v[i] = SDL_Vertex{p, White, uv[i]};
    }
}

SDL_Rect VisibleRect(const SDL_Surface* surface) {
    int left = surface->w, top = surface->h, right = -1, bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        // Rows lie pitch bytes apart, which may be more than the width needs. Pixels are read as
        // 32 bits, so the surface must have a four-byte format.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & surface->format->Amask) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Both edges are inclusive, hence the + 1: columns 3 to 7 are 5 wide. With no visible pixel
    // right is still -1 and the result is empty.
    return right < 0 ? SDL_Rect{} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

SpritePart VisiblePart(int width, int height, const SDL_Rect& visible, float cx, float cy,
                       float scale) {
    const float w = float(width), h = float(height);
    const SDL_Rect& v = visible;
    // Offsets are taken from the middle of the whole image, so cropping does not shift it: width
    // 32, visible.x 4 and scale 2 give (4 - 16) * 2 = -24.
    return SpritePart{SDL_FPoint{cx, cy},
                      SDL_FRect{(float(v.x) - w / 2) * scale, (float(v.y) - h / 2) * scale,
                                float(v.w) * scale, float(v.h) * scale},
                      SDL_FRect{float(v.x) / w, float(v.y) / h, float(v.w) / w, float(v.h) / h}};
}

SpritePart PlacedPart(int width, int height, const SDL_Rect& visible, int x, int y) {
    // Measured from the corner, so every coordinate stays a whole number.
    SpritePart part = VisiblePart(width, height, visible, float(x), float(y), 1.0f);
    // Replaces the offset from the middle, which for an odd width such as 15 would hold a half.
    part.box.x = float(visible.x);
    part.box.y = float(visible.y);
    return part;
}

void BatchFill(const SDL_Rect& rect, SDL_Color colour) {
    Use(nullptr);
    SDL_Vertex* v = NextQuad();
    const float x = float(rect.x), y = float(rect.y);
    const float r = float(rect.x + rect.w), b = float(rect.y + rect.h);
    const SDL_FPoint at[4] = {{x, y}, {r, y}, {r, b}, {x, b}};
    for (int i = 0; i < 4; ++i) {
        v[i] = SDL_Vertex{at[i], colour, SDL_FPoint{0, 0}};
    }
}

void FlushBatch() {
    if (quads > 0 && target != nullptr) {
        SDL_RenderGeometry(target, batchTexture, vertices.get(), quads * 4, indices.get(),
                           quads * 6);
    }
    quads = 0;
}

} // namespace kit
