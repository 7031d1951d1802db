// The window's sprite batch against SDL's own copy calls, on SDL's software renderer: a sprite
// drawn without its transparent margins, placed, scaled and turned through the batch, must set
// the pixels SDL_RenderCopy and SDL_RenderCopyEx set for the whole image.
#include "kit/sdl/draw_batch.h"

#include "support/software_canvas.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace {

constexpr int Size = 160;

// A 40 x 30 sprite: a lopsided opaque shape inside transparent margins (left 7, top 5, right 4,
// bottom 9), so a wrong corner, direction or margin shows.
SDL_Surface* MakeSprite() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const bool inside = x >= 7 && x < 36 && y >= 5 && y < 21 && (x + 2 * y) % 7 != 0;
            row[x] = inside ? 0xFF000000u | Uint32(x * 6) << 16 | Uint32(y * 8) << 8 | 0x40u : 0;
        }
    }
    return s;
}

struct Canvas : SoftwareCanvas {
    Canvas() : SoftwareCanvas(Size) {}
    void Clear() {
        SDL_SetRenderDrawColor(renderer, 20, 30, 40, 255);
        SDL_RenderClear(renderer);
    }
};

int Drawn(const Canvas& c) {
    int count = 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            count += c.At(x, y) != 0xFF141E28u;
        }
    }
    return count;
}

} // namespace

TEST(DrawBatch, VisibleRectIsTheOpaqueShapesBounds) {
    SDL_Surface* sprite = MakeSprite();
    const SDL_Rect v = kit::VisibleRect(sprite);
    EXPECT_EQ(v.x, 7);
    EXPECT_EQ(v.y, 5);
    EXPECT_EQ(v.w, 29);
    EXPECT_EQ(v.h, 16);
    SDL_FillRect(sprite, nullptr, 0);
    EXPECT_EQ(kit::VisibleRect(sprite).w, 0) << "a fully transparent image has nothing to draw";
    SDL_FreeSurface(sprite);
}

// Where the drawn pixels lie on average, in pixels.
SDL_FPoint Centroid(const Canvas& c) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            if (c.At(x, y) != 0xFF141E28u) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    return n == 0 ? SDL_FPoint{-1, -1} : SDL_FPoint{float(sx / n), float(sy / n)};
}

TEST(DrawBatch, SpritesLandWhereSdlsCopiesPutThem) {
    SDL_Surface* sprite = MakeSprite();
    const SDL_Rect visible = kit::VisibleRect(sprite);
    const SDL_Rect whole{0, 0, sprite->w, sprite->h};
    // centre x, centre y, scale, degrees, why
    const std::tuple<int, int, float, double, const char*> cases[] = {
        {60, 50, 1.0f, 0.0, "placed as it is"},           {80, 80, 2.0f, 0.0, "scaled up"},
        {80, 80, 1.0f, 90.0, "a quarter turn clockwise"}, {80, 80, 1.5f, 30.0, "turned and scaled"},
        {80, 80, 1.0f, -135.0, "turned the other way"},
    };
    for (const auto& [cx, cy, scale, degrees, why] : cases) {
        Canvas copied, trimmed, full;
        SDL_Texture* copiedTexture = SDL_CreateTextureFromSurface(copied.renderer, sprite);
        SDL_Texture* trimmedTexture = SDL_CreateTextureFromSurface(trimmed.renderer, sprite);
        SDL_Texture* fullTexture = SDL_CreateTextureFromSurface(full.renderer, sprite);
        for (SDL_Texture* t : {copiedTexture, trimmedTexture, fullTexture}) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
        // SDL's own call, the whole image.
        copied.Clear();
        const float w = float(sprite->w) * scale, h = float(sprite->h) * scale;
        const SDL_FRect dest{float(cx) - w / 2, float(cy) - h / 2, w, h};
        SDL_RenderCopyExF(copied.renderer, copiedTexture, nullptr, &dest, degrees, nullptr,
                          SDL_FLIP_NONE);
        SDL_RenderFlush(copied.renderer);
        // The batch, without the margins and with them.
        for (auto [canvas, texture, rect] : {std::tuple{&trimmed, trimmedTexture, visible},
                                             std::tuple{&full, fullTexture, whole}}) {
            canvas->Clear();
            ASSERT_TRUE(kit::StartBatch(canvas->renderer));
            kit::BatchSprite(
                texture, kit::VisiblePart(sprite->w, sprite->h, rect, float(cx), float(cy), scale),
                degrees);
            kit::FlushBatch();
            kit::StopBatch();
            SDL_RenderFlush(canvas->renderer);
        }
        EXPECT_GT(Drawn(copied), 300) << why;
        if (degrees == 0.0) {
            // Dropping the transparent margins changes no pixel.
            EXPECT_EQ(Differences(trimmed, full), 0) << why;
            EXPECT_EQ(Differences(copied, trimmed), 0) << why;
            continue;
        }
        // The software renderer puts a turned quad's corners on whole pixels and SDL turns a
        // copy with its own resampler, so edges differ by a pixel here and there; the shape must
        // still land in the same place, turned the same way, with or without its margins.
        for (const Canvas* other : {&copied, &full}) {
            const SDL_FPoint a = Centroid(*other), b = Centroid(trimmed);
            EXPECT_NEAR(a.x, b.x, 1.5) << why;
            EXPECT_NEAR(a.y, b.y, 1.5) << why;
            EXPECT_NEAR(Drawn(*other), Drawn(trimmed), Drawn(*other) / 8) << why;
        }
    }
    SDL_FreeSurface(sprite);
}

TEST(DrawBatch, FillsAndOutlinesKeepTheirOrderWithSprites) {
    // A fill, a sprite over it, a fill over the sprite: one texture change each, drawn in order.
    SDL_Surface* sprite = MakeSprite();
    Canvas reference, batched;
    SDL_Texture* refTexture = SDL_CreateTextureFromSurface(reference.renderer, sprite);
    SDL_Texture* batchTexture = SDL_CreateTextureFromSurface(batched.renderer, sprite);
    SDL_SetTextureBlendMode(refTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(batchTexture, SDL_BLENDMODE_BLEND);
    reference.Clear();
    const SDL_Rect under{30, 30, 50, 40}, over{50, 45, 20, 10};
    SDL_SetRenderDrawColor(reference.renderer, 200, 0, 0, 255);
    SDL_RenderFillRect(reference.renderer, &under);
    const SDL_Rect dest{40, 30, sprite->w, sprite->h};
    SDL_RenderCopy(reference.renderer, refTexture, nullptr, &dest);
    SDL_SetRenderDrawColor(reference.renderer, 0, 200, 0, 255);
    SDL_RenderFillRect(reference.renderer, &over);
    batched.Clear();
    ASSERT_TRUE(kit::StartBatch(batched.renderer));
    kit::BatchFill(under, SDL_Color{200, 0, 0, 255});
    const SDL_Rect visible = kit::VisibleRect(sprite);
    kit::BatchSprite(batchTexture, kit::PlacedPart(sprite->w, sprite->h, visible, 40, 30), 0.0);
    kit::BatchFill(over, SDL_Color{0, 200, 0, 255});
    kit::FlushBatch();
    kit::StopBatch();
    SDL_RenderFlush(reference.renderer);
    SDL_RenderFlush(batched.renderer);
    EXPECT_EQ(Differences(reference, batched), 0);
    SDL_DestroyTexture(refTexture);
    SDL_DestroyTexture(batchTexture);
    SDL_FreeSurface(sprite);
}

TEST(DrawBatch, TheListStaysUntilTheNextFrameDraws) {
    // A Frame drawn, its target cleared (the pause screen and a screenshot draw it again into
    // a target that lost it): the kept list brings the same picture back. The next Frame's
    // first item then starts a new list.
    SDL_Surface* sprite = MakeSprite();
    Canvas canvas, expected;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(canvas.renderer, sprite);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_Rect visible = kit::VisibleRect(sprite);
    ASSERT_TRUE(kit::StartBatch(canvas.renderer));
    kit::BatchClear(SDL_Color{20, 30, 40, 255});
    kit::BatchFill(SDL_Rect{10, 10, 60, 30}, SDL_Color{0, 0, 200, 255});
    kit::BatchSprite(texture, kit::PlacedPart(sprite->w, sprite->h, visible, 20, 15), 0.0);
    kit::FlushBatch();
    kit::FinishBatch();
    SDL_RenderFlush(canvas.renderer);
    const std::vector<Uint32> shown(static_cast<Uint32*>(canvas.surface->pixels),
                                    static_cast<Uint32*>(canvas.surface->pixels) + Size * Size);
    EXPECT_GT(Drawn(canvas), 1000);
    SDL_SetRenderDrawColor(canvas.renderer, 255, 255, 255, 255);
    SDL_RenderClear(canvas.renderer);
    kit::FlushBatch();
    SDL_RenderFlush(canvas.renderer);
    int differences = 0;
    for (int i = 0; i < Size * Size; ++i) {
        differences +=
            static_cast<const Uint32*>(canvas.surface->pixels)[i] != shown[std::size_t(i)];
    }
    EXPECT_EQ(differences, 0) << "drawn again, the same picture";
    // The next Frame: one fill over what the target shows; the previous list is not drawn again.
    kit::BatchFill(SDL_Rect{5, 5, 10, 10}, SDL_Color{200, 0, 0, 255});
    canvas.Clear();
    kit::FlushBatch();
    SDL_RenderFlush(canvas.renderer);
    kit::StopBatch();
    expected.Clear();
    SDL_SetRenderDrawColor(expected.renderer, 200, 0, 0, 255);
    const SDL_Rect only{5, 5, 10, 10};
    SDL_RenderFillRect(expected.renderer, &only);
    SDL_RenderFlush(expected.renderer);
    EXPECT_EQ(Differences(canvas, expected), 0);
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(sprite);
}
