// screen.cpp -- the picture shown straight or through the canvas and its scalers, and screenshots.
#include "kit/sdl/screen.h"

#include "kit/os/browser.h"
#include "kit/os/paths.h"
#include "kit/os/safe_file.h"
#include "kit/replay.h"
#include "kit/sdl/draw_batch.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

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
        StartOverlay();
        decorate();
        DrawOverlay();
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

namespace {

// An SDL stream that appends what is written to a byte buffer: the PNG is made in memory, and
// written to the disk by the player's-file routine that checks every write.
size_t AppendBytes(SDL_RWops* stream, const void* bytes, size_t size, size_t count) {
    auto* buffer = static_cast<std::vector<unsigned char>*>(stream->hidden.unknown.data1);
    const auto* from = static_cast<const unsigned char*>(bytes);
    buffer->insert(buffer->end(), from, from + size * count);
    return count;
}

// The stream only grows: it cannot be read, measured or moved in.
Sint64 NoSize(SDL_RWops*) {
    return -1;
}

Sint64 NoSeek(SDL_RWops*, Sint64, int) {
    return -1;
}

size_t NoRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

int CloseBuffer(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

bool EncodePng(SDL_Surface* surface, std::vector<unsigned char>& png) {
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) {
        return false;
    }
    stream->size = NoSize;
    stream->seek = NoSeek;
    stream->read = NoRead;
    stream->write = AppendBytes;
    stream->close = CloseBuffer;
    stream->hidden.unknown.data1 = &png;
    return IMG_SavePNG_RW(surface, stream, 1) == 0 && !png.empty();
}

} // namespace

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
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, PictureSize, PictureSize, 24, SDL_PIXELFORMAT_RGB24);
    std::vector<unsigned char> png;
    bool encoded = false;
    if (surface != nullptr) {
        SDL_SetRenderTarget(screen.renderer, screen.canvas);
        FlushBatch();
        encoded = SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_RGB24,
                                       surface->pixels, surface->pitch) == 0 &&
                  EncodePng(surface, png);
        SDL_FreeSurface(surface);
    }
    if (!encoded) {
        std::fprintf(stderr, "zorbathex: cannot take the screenshot: %s\n", SDL_GetError());
        return false;
    }
    // Written whole under a temporary name, then named without replacing anything: two in one
    // second (or from two copies of the game) get -2, -3 ...
    const std::filesystem::path path =
        WriteNewFile(dir, "zorbathex-" + std::string(stamp), ".png", png.data(), png.size());
    if (path.empty()) {
        std::fprintf(stderr, "zorbathex: %s: cannot save the screenshot (is the disk full?)\n",
                     Printable(Utf8(dir), 200).c_str());
        return false;
    }
    KeepPlayerFiles();
    std::fprintf(stderr, "zorbathex: screenshot saved to %s\n", path.string().c_str());
    return true;
}

} // namespace kit
