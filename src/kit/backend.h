// src/kit/backend.h: what a platform backend does, one member per operation, named as in kit.h;
// only kit.cpp calls it. Handles here are the backend's own ids; -1 means the load failed. Paths
// reaching a backend are real files (UTF-8), already found in the data folder.
#pragma once

#include "kit/kit.h"

#include <array>
#include <cstdint>

namespace kit {

// How a run treats the player, chosen by the front as the run starts.
struct RunPolicy {
    // The game holds still while its window has lost the focus: a player's game waits in the
    // background, a replay plays on whatever has the focus.
    bool pauseOnFocusLoss = true;
    // A replay drives the game: nobody is there to dismiss a message box, so problems are only
    // written to standard error.
    bool replayDrives = false;
};

// Filled by name; each backend's functions are named as its slots.
struct Backend {
    // What it draws is seen, in a window or a page: the front never skips drawing, and a
    // browser's page runs its loop. False for the headless backend.
    bool showsPicture = false;
    bool (*start)(const RunPolicy& policy) = nullptr;
    void (*stop)() = nullptr;
    // One pass of the loop, which never waits: handles window events, then, when a Frame is due
    // and the game is not paused, calls frame and shows the picture it drew. False once frame
    // returned false or the window is closed. Pacing and pauses live here, not in the game.
    bool (*pass)(bool (*frame)()) = nullptr;
    void (*waitForPass)() = nullptr; // native loops: sleep until the next pass has something to do
    void (*clear)(Rgb colour) = nullptr;
    void (*readKeys)(std::array<std::uint8_t, 256>& keys) =
        nullptr; // non-zero = down, by scan code
    int (*loadGraph)(const char* path) = nullptr;
    void (*drawGraph)(int image, int x, int y) = nullptr;
    void (*drawRotaGraph)(int image, int cx, int cy, double scale, double angle) = nullptr;
    void (*drawBox)(int x1, int y1, int x2, int y2, Rgb colour, bool fill) = nullptr;
    void (*drawText)(int x, int y, Rgb colour, int size, const char* text) = nullptr;
    int (*loadSound)(const char* path) = nullptr;
    void (*playSound)(int sound) = nullptr;
    void (*stopSound)(int sound) = nullptr;
    int (*soundState)(int sound) = nullptr; // 1 playing, 0 silent
};

extern const Backend headlessBackend;
extern const Backend sdlBackend;

// The Frame now running, 0 before the first; the headless sounds count their length in Frames.
std::uint64_t FrameNumber();

} // namespace kit
