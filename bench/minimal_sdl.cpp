// minimal_sdl.cpp -- the plain SDL program the game's drawing and start-up are measured against. It
// opens the same window the same way and draws a scene given as trace lines (I, J, R and T), one
// SDL call per line, every Frame, paced at 60 Frames a second with SDL_Delay.
//   minimal_sdl SCENE FRAMES     prints cpu_ms_per_frame and the median heap allocations per
//                                Frame after a warm-up of 60 Frames
// FRAMES 1 with an empty scene is the start-up baseline: open, show one picture, close.
#include "alloc_count.h"
#include "cpu_time.h"

#include "kit/sdl/scratch_memory.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Item {
    char kind = 0;
    std::string path; // image path or text
    int a = 0, b = 0, c = 0, d = 0, r = 0, g = 0, blue = 0, fill = 0, size = 0;
    double scale = 1, angle = 0;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
};

// Keeps the file's order, which is also the drawing order, so later items cover earlier ones. A
// file that can't be opened gives an empty scene.
std::vector<Item> ReadScene(const char* path) {
    std::vector<Item> items;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        Item item;
        s >> item.kind;
        if (item.kind == 'I') {
            s >> item.path >> item.a >> item.b;
        } else if (item.kind == 'J') {
            s >> item.path >> item.a >> item.b >> item.scale >> item.angle;
        } else if (item.kind == 'R') {
            s >> item.a >> item.b >> item.c >> item.d >> item.r >> item.g >> item.blue >> item.fill;
        } else if (item.kind == 'T') {
            s >> item.a >> item.b >> item.r >> item.g >> item.blue >> item.size;
            // Drops the single separator after the size, so the rest of the line, inner spaces
            // included, becomes the text.
            s.get();
            std::getline(s, item.path);
        } else {
            // Blank lines end here too, since kind is then still 0.
            continue;
        }
        items.push_back(item);
    }
    return items;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: minimal_sdl SCENE FRAMES\n");
        return 2;
    }
    std::vector<Item> items = ReadScene(argv[1]);
    // Text that isn't a number gives 0, which shows one picture and prints nothing, just like 1.
    const int frames = std::atoi(argv[2]);
    kit::sdl::KeepScratchMemory(); // as the game does
    // SDL reads this hint when a texture is created, so it must be set before the images load.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    SDL_Window* window = SDL_CreateWindow("ZORBATHEX", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 700, 700, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) {
        return 1;
    }
    // The window can be resized; scene coordinates stay 700 by 700 and SDL scales them.
    SDL_RenderSetLogicalSize(renderer, 700, 700);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::map<std::string, SDL_Texture*> images;
    std::map<int, TTF_Font*> fonts;
    for (Item& item : items) {
        if (item.kind == 'I' || item.kind == 'J') {
            // A reference into the map: items with the same path share one texture, loaded at its
            // first use.
            SDL_Texture*& t = images[item.path];
            if (t == nullptr) {
                t = IMG_LoadTexture(renderer, item.path.c_str());
            }
            item.texture = t;
        } else if (item.kind == 'T') {
            TTF_Font*& font = fonts[item.size];
            if (font == nullptr) {
                font = TTF_OpenFont("data/atari full.ttf", item.size);
            }
            const SDL_Color colour{Uint8(item.r), Uint8(item.g), Uint8(item.blue), 255};
            // Each text item gets a texture of its own. Without a font or with empty text it stays
            // null, and the drawing loop skips the item.
            SDL_Surface* surface = font != nullptr && !item.path.empty()
                                       ? TTF_RenderUTF8_Blended(font, item.path.c_str(), colour)
                                       : nullptr;
            if (surface != nullptr) {
                item.texture = SDL_CreateTextureFromSurface(renderer, surface);
                SDL_FreeSurface(surface);
            }
        }
        if (item.texture != nullptr) {
            SDL_QueryTexture(item.texture, nullptr, nullptr, &item.w, &item.h);
        }
    }
    const Uint64 tick = SDL_GetPerformanceFrequency() / 60;
    Uint64 deadline = SDL_GetPerformanceCounter() + tick;
    double cpuStart = ProcessCpuMs();
    std::vector<std::uint64_t> allocations; // per Frame, its picture's showing included
    // The floor of 1 keeps a negative count from becoming a huge size_t.
    allocations.reserve(std::size_t(std::max(frames, 1)));
    std::uint64_t allocationsBefore = Allocations();
    // With FRAMES 100 this runs 160 times, 60 of them warm-up; with FRAMES 1 the second condition
    // stops it after one picture.
    for (int frame = 0; frame < frames + 60 && (frames > 1 || frame < 1); ++frame) {
        if (frame == 60) {
            cpuStart = ProcessCpuMs();
        }
        // Each sample belongs to the Frame before, so counting starts at 61 and FRAMES 100 gives
        // 99 samples.
        if (frame > 60) {
            allocations.push_back(Allocations() - allocationsBefore);
        }
        allocationsBefore = Allocations();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        // Set again every Frame, because rectangles leave their own colour behind and the clear
        // uses the current one.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Item& item : items) {
            if (item.kind == 'I' && item.texture != nullptr) {
                const SDL_Rect dest{item.a, item.b, item.w, item.h};
                SDL_RenderCopy(renderer, item.texture, nullptr, &dest);
            } else if (item.kind == 'J' && item.texture != nullptr) {
                // Centred on a, b: a 32 pixel wide image at scale 1.5 is 48 wide, so with a = 100
                // its left edge is at 76. The angle is in radians, and SDL wants degrees.
                const float w = float(item.w * item.scale), h = float(item.h * item.scale);
                const SDL_FRect dest{float(item.a) - w / 2, float(item.b) - h / 2, w, h};
                SDL_RenderCopyExF(renderer, item.texture, nullptr, &dest, item.angle * 180.0 / M_PI,
                                  nullptr, SDL_FLIP_NONE);
            } else if (item.kind == 'R') {
                SDL_SetRenderDrawColor(renderer, Uint8(item.r), Uint8(item.g), Uint8(item.blue),
                                       255);
                // The corners may come in either order: 50, 80 and 10, 20 give x 10, y 20, width
                // 40, height 60.
                const SDL_Rect rect{std::min(item.a, item.c), std::min(item.b, item.d),
                                    std::abs(item.c - item.a), std::abs(item.d - item.b)};
                if (item.fill != 0) {
                    SDL_RenderFillRect(renderer, &rect);
                } else {
                    SDL_RenderDrawRect(renderer, &rect);
                }
            } else if (item.kind == 'T' && item.texture != nullptr) {
                const SDL_Rect dest{item.a, item.b, item.w, item.h};
                SDL_RenderCopy(renderer, item.texture, nullptr, &dest);
            }
        }
        SDL_RenderPresent(renderer);
        const Uint64 now = SDL_GetPerformanceCounter();
        // The test also keeps the unsigned subtraction from wrapping when a Frame is late.
        if (now < deadline) {
            SDL_Delay(Uint32((deadline - now) * 1000 / SDL_GetPerformanceFrequency()));
        }
        // Advances from the previous deadline, not from now, so rounding in the delay doesn't add
        // up over Frames.
        deadline += tick;
    }
    if (frames > 1) {
        std::sort(allocations.begin(), allocations.end());
        std::printf("cpu_ms_per_frame %.3f allocs_per_frame_median %llu\n",
                    (ProcessCpuMs() - cpuStart) / frames,
                    static_cast<unsigned long long>(
                        allocations.empty() ? 0 : allocations[allocations.size() / 2]));
    }
    SDL_Quit();
    return 0;
}
