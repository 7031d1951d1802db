// src/kit/sdl/pacing.h: how many Frames a browser's animation callback runs, so that the game keeps
// 60 Frames a second on a display of any refresh rate. Pure arithmetic, no clock of its own.
#pragma once

namespace kit {

constexpr double FrameSeconds = 1.0 / 60;
constexpr int MaxFramesPerCallback = 4; // after a stall or a hidden tab the game slows, never races

struct FramePacer {
    double owed = 0; // game time not yet run, in seconds; slightly negative after an early Frame
    // The callback came `elapsed` seconds after the one before: the whole Frames to run now.
    int FramesDue(double elapsed);
    void Forget(); // while paused: time that passes is not owed
};

} // namespace kit
