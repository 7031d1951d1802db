// draw_batch.cpp -- a Frame's clears and quads, kept per run of one texture for SDL_RenderGeometry.
#include "kit/sdl/draw_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <numbers>
#include <vector>

namespace kit {

namespace {

constexpr int MaxQuadsPerCall = 2048;       // a longer run is drawn in several calls
constexpr std::size_t ReservedQuads = 8192; // several times the busiest Frame: never grows in play
constexpr std::size_t ReservedRuns = 1024;
constexpr std::size_t ReservedOverlayQuads = 4096; // a page of text over the picture
constexpr std::size_t ReservedOverlayRuns = 256;

// A clear, or quads [first, first + count) of one texture.
struct Run {
    SDL_Texture* texture = nullptr;
    SDL_Color clear{};
    int first = 0, count = 0;
    bool isClear = false;
};

// A list of clears and quads, in the order they were gathered.
struct List {
    std::vector<SDL_Vertex> vertices; // four a quad
    std::vector<Run> runs;
    bool finished = false; // the next item starts a new list
};

// From StartBatch to StopBatch: the arrays, made once, and the lists they hold.
struct Batch {
    SDL_Renderer* target = nullptr;
    std::vector<int> indices;           // two triangles a quad, the same for every call
    List frame;                         // the Frame's picture, kept
    List overlay;                       // what the platform draws over it, drawn once
    bool overOverlay = false;           // items go to the overlay's list
    SDL_Texture* fillTexture = nullptr; // white texels inside fillUv
    SDL_FRect fillUv{};
};

Batch batch;

List& Current() {
    return batch.overOverlay ? batch.overlay : batch.frame;
}

void StartList(List& list) {
    list.vertices.clear();
    list.runs.clear();
    list.finished = false;
}

List& StartItem() {
    List& list = Current();
    if (list.finished) {
        StartList(list);
    }
    return list;
}

// Four vertices for the next quad of texture (nullptr: plain colour).
SDL_Vertex* NextQuad(SDL_Texture* texture) {
    List& list = StartItem();
    if (list.runs.empty() || list.runs.back().isClear || list.runs.back().texture != texture) {
        list.runs.push_back(Run{texture, {}, int(list.vertices.size() / 4), 0, false});
    }
    ++list.runs.back().count;
    list.vertices.resize(list.vertices.size() + 4);
    return &list.vertices[list.vertices.size() - 4];
}

void Draw(const List& list) {
    for (const Run& run : list.runs) {
        if (run.isClear) {
            SDL_SetRenderDrawColor(batch.target, run.clear.r, run.clear.g, run.clear.b,
                                   run.clear.a);
            SDL_RenderClear(batch.target);
            continue;
        }
        for (int done = 0; done < run.count; done += MaxQuadsPerCall) {
            const int quads = std::min(MaxQuadsPerCall, run.count - done);
            SDL_RenderGeometry(batch.target, run.texture,
                               &list.vertices[std::size_t(run.first + done) * 4], quads * 4,
                               batch.indices.data(), quads * 6);
        }
    }
}

} // namespace

bool StartBatch(SDL_Renderer* renderer) {
    batch.target = renderer;
    try {
        batch.frame.vertices.reserve(ReservedQuads * 4);
        batch.frame.runs.reserve(ReservedRuns);
        batch.overlay.vertices.reserve(ReservedOverlayQuads * 4);
        batch.overlay.runs.reserve(ReservedOverlayRuns);
        batch.indices.resize(std::size_t(MaxQuadsPerCall) * 6);
    } catch (const std::bad_alloc&) {
        StopBatch();
        return false;
    }
    for (int q = 0; q < MaxQuadsPerCall; ++q) {
        const int corner = q * 4;
        const int offsets[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i) {
            batch.indices[std::size_t(q * 6 + i)] = corner + offsets[i];
        }
    }
    StartList(batch.frame);
    StartList(batch.overlay);
    return true;
}

void StopBatch() {
    batch = {};
}

void BatchSprite(SDL_Texture* texture, const SpritePart& part, double degrees, SDL_Color colour) {
    SDL_Vertex* v = NextQuad(texture);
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
        const SDL_FPoint p{part.centre.x + corner[i].x * c - corner[i].y * s,
                           part.centre.y + corner[i].x * s + corner[i].y * c};
        v[i] = SDL_Vertex{p, colour, uv[i]};
    }
}

SDL_Rect VisibleRect(const SDL_Surface* surface) {
    int left = surface->w, top = surface->h, right = -1, bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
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
    return right < 0 ? SDL_Rect{} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

SpritePart VisiblePart(int width, int height, const SDL_Rect& visible, float cx, float cy,
                       float scale) {
    const float w = float(width), h = float(height);
    const SDL_Rect& v = visible;
    return SpritePart{SDL_FPoint{cx, cy},
                      SDL_FRect{(float(v.x) - w / 2) * scale, (float(v.y) - h / 2) * scale,
                                float(v.w) * scale, float(v.h) * scale},
                      SDL_FRect{float(v.x) / w, float(v.y) / h, float(v.w) / w, float(v.h) / h}};
}

SpritePart PlacedPart(int width, int height, const SDL_Rect& visible, int x, int y) {
    // Measured from the corner, so every coordinate stays a whole number.
    SpritePart part = VisiblePart(width, height, visible, float(x), float(y), 1.0f);
    part.box.x = float(visible.x);
    part.box.y = float(visible.y);
    return part;
}

void BatchFill(const SDL_Rect& rect, SDL_Color colour) {
    // A translucent fill stays plain colour: SDL blends it with its own rounding.
    SDL_Texture* texture = colour.a == 255 ? batch.fillTexture : nullptr;
    SDL_Vertex* v = NextQuad(texture);
    const float x = float(rect.x), y = float(rect.y);
    const float r = float(rect.x + rect.w), b = float(rect.y + rect.h);
    const SDL_FPoint at[4] = {{x, y}, {r, y}, {r, b}, {x, b}};
    const SDL_FRect& t = batch.fillUv;
    const SDL_FPoint uv[4] = {
        {t.x, t.y}, {t.x + t.w, t.y}, {t.x + t.w, t.y + t.h}, {t.x, t.y + t.h}};
    for (int i = 0; i < 4; ++i) {
        v[i] = SDL_Vertex{at[i], colour, texture != nullptr ? uv[i] : SDL_FPoint{0, 0}};
    }
}

void SetFillTexture(SDL_Texture* texture, const SDL_FRect& uv) {
    batch.fillTexture = texture;
    batch.fillUv = uv;
}

void BatchClear(SDL_Color colour) {
    // What was gathered before a clear is covered by it.
    List& list = Current();
    StartList(list);
    Run clear;
    clear.clear = colour;
    clear.isClear = true;
    list.runs.push_back(clear);
}

void FlushBatch() {
    if (batch.target != nullptr) {
        Draw(batch.frame);
    }
}

void FinishBatch() {
    batch.frame.finished = true;
}

int BatchCalls() {
    int calls = 0;
    for (const Run& run : batch.frame.runs) {
        calls += run.isClear ? 1 : (run.count + MaxQuadsPerCall - 1) / MaxQuadsPerCall;
    }
    return calls;
}

void StartOverlay() {
    StartList(batch.overlay);
    batch.overOverlay = true;
}

void DrawOverlay() {
    batch.overOverlay = false;
    if (batch.target != nullptr) {
        Draw(batch.overlay);
    }
    StartList(batch.overlay);
}

} // namespace kit
