// screen.cpp -- the picture shown straight or through the canvas and its scalers, and screenshots.
#include "kit/sdl/screen.h"

#include "kit/os/paths.h"
#include "kit/sdl/draw_batch.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace kit {

namespace {

// From StartScreen to StopScreen.
struct Screen {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* canvas = nullptr; // the picture, when it cannot be drawn straight into the window
    SDL_Texture* enlarged = nullptr; // the picture at a whole multiple, for the sharp scaler
    int enlargedMultiple = 0;
};

Screen screen;

SDL_Texture* MakeTarget(int size) {
    SDL_Texture* texture = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, size, size);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    return texture;
}

// The picture at multiple times its size, nearest; nullptr when the texture cannot be made.
SDL_Texture* Enlarge(SDL_Texture* source, int multiple) {
    if (screen.enlargedMultiple != multiple) {
        SDL_DestroyTexture(screen.enlarged);
        screen.enlarged = MakeTarget(PictureSize * multiple);
        screen.enlargedMultiple = screen.enlarged != nullptr ? multiple : 0;
    }
    if (screen.enlarged == nullptr) {
        return nullptr;
    }
    SDL_SetRenderTarget(screen.renderer, screen.enlarged);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    SDL_RenderCopy(screen.renderer, source, nullptr, nullptr);
    return screen.enlarged;
}

} // namespace

Placement PlacePicture(int outWidth, int outHeight, Scaling scaling) {
    const int fit = std::max(1, std::min(outWidth, outHeight));
    const int multiple = fit / PictureSize;
    Placement p;
    int size = fit;
    if (scaling == Scaling::Integer && multiple >= 1) {
        size = PictureSize * multiple;
        p.multiple = multiple;
    } else if (scaling != Scaling::Stretch) {
        // Sharp (and integer below 1x): whole pixels as far as they go, the rest smoothed.
        p.multiple = std::max(1, multiple);
        p.smooth = size != PictureSize * p.multiple;
    }
    p.dest = {(outWidth - size) / 2, (outHeight - size) / 2, size, size};
    return p;
}

bool StartScreen(SDL_Renderer* target) {
    screen.renderer = target;
    screen.canvas = MakeTarget(PictureSize);
    return screen.canvas != nullptr;
}

void StopScreen() {
    for (SDL_Texture* texture : {screen.canvas, screen.enlarged}) {
        SDL_DestroyTexture(texture);
    }
    screen = {};
}

void ShowScreen(Scaling scaling, void (*decorate)()) {
    // The window's size in pixels: while a texture is the target, SDL gives the texture's.
    SDL_SetRenderTarget(screen.renderer, nullptr);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(screen.renderer, &width, &height);
    // When the window is the picture, whatever the scaler, the list is drawn straight into it: no
    // canvas, no copy. (The list begins with the Frame's clear, which covers the whole window.)
    const bool straight = width == PictureSize && height == PictureSize;
    if (!straight) {
        SDL_SetRenderTarget(screen.renderer, screen.canvas);
    }
    // Back on the window, SDL restores the viewport the window had when the canvas became the
    // target, which is stale once the window has been resized or made fullscreen. (On the canvas
    // this is its whole texture, as SDL set it.)
    SDL_RenderSetViewport(screen.renderer, nullptr);
    FlushBatch();
    if (decorate != nullptr) {
        decorate();
    }
    if (straight) {
        SDL_RenderPresent(screen.renderer);
        return;
    }
    const Placement p = PlacePicture(width, height, scaling);
    SDL_Texture* source = screen.canvas;
    if (p.smooth && p.multiple > 1) {
        if (SDL_Texture* big = Enlarge(source, p.multiple)) {
            source = big;
        }
    }
    SDL_SetRenderTarget(screen.renderer, nullptr);
    SDL_RenderSetViewport(screen.renderer, nullptr);
    SDL_SetTextureScaleMode(source, p.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
    SDL_RenderClear(screen.renderer);
    SDL_RenderCopy(screen.renderer, source, nullptr, &p.dest);
    SDL_RenderPresent(screen.renderer);
}

bool SaveScreenshot(const std::filesystem::path& folder) {
    if (folder.empty()) {
        std::fprintf(stderr, "zorbathex: no folder to save screenshots in\n");
        return false;
    }
    const std::filesystem::path dir = folder / "screenshots";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    // Two in one second get -2, -3 ...: a screenshot never replaces another.
    std::filesystem::path path = dir / ("zorbathex-" + std::string(stamp) + ".png");
    for (int n = 2; std::filesystem::exists(path, error); ++n) {
        path = dir / ("zorbathex-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, PictureSize, PictureSize, 24, SDL_PIXELFORMAT_RGB24);
    bool saved = false;
    if (surface != nullptr) {
        SDL_SetRenderTarget(screen.renderer, screen.canvas);
        FlushBatch();
        saved = SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_RGB24,
                                     surface->pixels, surface->pitch) == 0 &&
                IMG_SavePNG(surface, Utf8(path).c_str()) == 0;
        SDL_FreeSurface(surface);
    }
    if (saved) {
        std::fprintf(stderr, "zorbathex: screenshot saved to %s\n", path.string().c_str());
    } else {
        std::fprintf(stderr, "zorbathex: %s: cannot save the screenshot: %s\n",
                     path.string().c_str(), SDL_GetError());
    }
    return saved;
}

} // namespace kit
