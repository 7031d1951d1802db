// pacing.cpp -- whole Frames from an animation callback's clock.
#include "kit/sdl/pacing.h"

namespace kit {

namespace {

// A 60 Hz display's callbacks come a little early or late; up to this much early still counts as
// a whole Frame (the next one is due that much later), so no callback misses its Frame.
constexpr double EarlyTolerance = 0.002;

} // namespace

int FramePacer::FramesDue(double elapsed) {
    if (elapsed > 0) {
        owed += elapsed;
    }
    int frames = int((owed + EarlyTolerance) / FrameSeconds);
    if (frames > MaxFramesPerCallback) {
        // Catching up stops here; the rest of the time is let go.
        owed = 0;
        return MaxFramesPerCallback;
    }
    owed -= frames * FrameSeconds;
    return frames;
}

void FramePacer::Forget() {
    owed = 0;
}

} // namespace kit
