// src/kit/backend.h: what a platform backend does, one member per operation, named as in kit.h;
// only kit.cpp calls it. Handles here are the backend's own ids; -1 means the load failed. Paths
// reaching a backend are real files (UTF-8), already found in the data folder.
#pragma once

#include "kit/kit.h"

#include <array>
#include <cstdint>

namespace kit {

struct Backend {
    bool (*start)(bool pauseWhenUnfocused); // replays play on whatever has the focus
    void (*stop)();
    // One pass of the loop, which never waits: handles window events, then, when a Frame is due
    // and the game is not paused, calls frame and shows the picture it drew. False once frame
    // returned false or the window is closed. Pacing and pauses live here, not in the game.
    bool (*pass)(bool (*frame)());
    void (*waitForPass)(); // native loops: sleep until the next pass has something to do
    void (*clear)(Rgb colour);
    void (*readKeys)(std::array<std::uint8_t, 256>& keys); // non-zero = down, by scan code
    int (*loadGraph)(const char* path);
    void (*drawGraph)(int image, int x, int y);
    void (*drawRotaGraph)(int image, int cx, int cy, double scale, double angle);
    void (*drawBox)(int x1, int y1, int x2, int y2, Rgb colour, bool fill);
    void (*drawText)(int x, int y, Rgb colour, int size, const char* text);
    int (*loadSound)(const char* path);
    void (*playSound)(int sound);
    void (*stopSound)(int sound);
    int (*soundState)(int sound); // 1 playing, 0 silent
};

extern const Backend headlessBackend;
extern const Backend sdlBackend;

// The Frame now running, 0 before the first; the headless sounds count their length in Frames.
std::uint64_t FrameNumber();

} // namespace kit
