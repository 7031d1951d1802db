// window.cpp -- SDL's video, a resizable window showing the 700 x 700 picture scaled to fit, and
// its renderer.
#include "kit/os/paths.h"
#include "kit/sdl/draw_batch.h"
#include "kit/sdl/parts.h"
#include "kit/sdl/scratch_memory.h"
#include "kit/sdl/screen.h"
#include "kit/sdl/sprite_sheet.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

namespace kit::sdl {

namespace {

constexpr int ScreenSize = 700;
constexpr const char* IconName = "data/icons/zorbathex-64.png";
constexpr int MinimumWindow = 350; // half size: the 16 px texts still readable

// From OpenWindow to CloseWindow.
struct Run {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

Run run;

// True where a window needs an X or Wayland display and none is named: SDL would then fall back
// to a driver nobody can see. A driver chosen on purpose (SDL_VIDEODRIVER: the tests, kmsdrm on a
// console) is taken as it is.
#if defined(_WIN32) || defined(__APPLE__) || defined(__EMSCRIPTEN__) || defined(__ANDROID__)
bool NoDisplayNamed() {
    return false;
}
#else
bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

bool NoDisplayNamed() {
    return !IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}
#endif

} // namespace

bool StartVideo() {
    KeepScratchMemory();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Asked before SDL tries its drivers, which print their own complaints on the way.
    if (NoDisplayNamed()) {
        std::fprintf(stderr, "zorbathex: no display to open the window on (DISPLAY and "
                             "WAYLAND_DISPLAY are not set; SDL_VIDEODRIVER chooses a driver); "
                             "--headless --replay FILE runs without one\n");
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "zorbathex: cannot start the video: %s\n", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    return true;
}

bool OpenWindow(bool fullscreen) {
#ifdef __EMSCRIPTEN__
    // The page scales the 700 x 700 canvas to its window, sharp and letter-boxed.
    const Uint32 windowFlags = 0;
    (void)fullscreen;
#else
    const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                               (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
    // Nothing is drawn with depth: without a depth buffer, an OpenGL renderer may take its
    // faster paths for screen-aligned sprites.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    run.window = SDL_CreateWindow("ZORBATHEX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  ScreenSize, ScreenSize, windowFlags);
    if (run.window == nullptr) {
        std::fprintf(stderr, "zorbathex: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    run.renderer = SDL_CreateRenderer(run.window, -1, SDL_RENDERER_ACCELERATED);
    if (run.renderer == nullptr) {
        run.renderer = SDL_CreateRenderer(run.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (run.renderer == nullptr) {
        std::fprintf(stderr, "zorbathex: cannot draw in the window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(run.window, MinimumWindow, MinimumWindow);
    // The picture keeps its 700 x 700 shape in any window, letter-boxed (screen.cpp).
    if (!StartScreen(run.renderer)) {
        std::fprintf(stderr, "zorbathex: cannot draw off-screen: %s\n", SDL_GetError());
        return false;
    }
    if (!StartBatch(run.renderer)) {
        std::fprintf(stderr, "zorbathex: no memory to draw with\n");
        return false;
    }
    // Without the sheet every picture gets a texture of its own: the same picture, more calls.
    if (!StartSheet(run.renderer)) {
        std::fprintf(stderr, "zorbathex: no sprite sheet, drawing picture by picture: %s\n",
                     SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(run.renderer, SDL_BLENDMODE_BLEND);
    return true;
}

void CloseWindow() {
    StopSheet();
    StopBatch();
    StopScreen();
    if (run.renderer != nullptr) {
        SDL_DestroyRenderer(run.renderer);
    }
    if (run.window != nullptr) {
        SDL_DestroyWindow(run.window);
    }
    run = {};
}

void StopVideo() {
    IMG_Quit();
    SDL_Quit();
}

SDL_Renderer* Renderer() {
    return run.renderer;
}

void ShowWindowIcon() {
    if (SDL_Surface* icon = IMG_Load(Utf8(DataFile(IconName)).c_str())) {
        SDL_SetWindowIcon(run.window, icon);
        SDL_FreeSurface(icon);
    }
}

bool Fullscreen() {
    return (SDL_GetWindowFlags(run.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SetFullscreen(bool full) {
    SDL_SetWindowFullscreen(run.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

} // namespace kit::sdl
