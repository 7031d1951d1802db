// src/kit/backend.h: what a platform backend does, one member per operation; only kit.cpp calls
// it. Handles here are the backend's own ids; -1 means the load failed.
#pragma once

#include "kit/kit.h"

#include <array>
#include <cstdint>

namespace kit {

struct Backend {
    bool (*start)(bool pauseWhenUnfocused); // replays play on whatever has the focus
    void (*stop)();
    void (*present)(); // show the back buffer and wait for the next Frame's time
    bool (*pump)();    // handle window events; false once the window is closed
    void (*clear)(Rgb colour);
    void (*readKeys)(std::array<std::uint8_t, 256>& keys); // non-zero = down, by scan code
    int (*loadImage)(const char* path);
    void (*drawImage)(int image, int x, int y);
    void (*drawImageRotated)(int image, int cx, int cy, double scale, double angle);
    void (*rect)(int x1, int y1, int x2, int y2, Rgb colour, bool fill);
    void (*text)(int x, int y, Rgb colour, int size, const char* text);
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
