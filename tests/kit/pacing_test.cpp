// The browser's pacing: whole Frames per animation callback, 60 a second on any display.
#include "kit/sdl/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Display {
    double hertz;
    double jitter; // each callback's time is off by this much, early and late in turn
    int fewestFrames, mostFrames; // per callback once running
};

TEST(FramePacer, KeepsSixtyFramesASecondOnAnyDisplay) {
    const Display displays[] = {
        {60, 0, 1, 1},       {60, 0.0008, 1, 1},  {59.94, 0, 0, 2}, {75, 0.0005, 0, 1},
        {120, 0.0005, 0, 1}, {144, 0.0005, 0, 1}, {240, 0, 0, 1},   {30, 0.001, 2, 2},
    };
    for (const Display& d : displays) {
        kit::FramePacer pacer;
        const int callbacks = int(d.hertz * 10); // ten seconds
        int frames = 0, fewest = 1000, most = 0;
        double previous = 0;
        for (int i = 1; i <= callbacks; ++i) {
            const double at = i / d.hertz + (i % 2 == 0 ? d.jitter : -d.jitter);
            const int due = pacer.FramesDue(at - previous);
            previous = at;
            frames += due;
            fewest = std::min(fewest, due);
            most = std::max(most, due);
        }
        EXPECT_NEAR(frames, 600, 1) << d.hertz << " Hz";
        EXPECT_GE(fewest, d.fewestFrames) << d.hertz << " Hz";
        EXPECT_LE(most, d.mostFrames) << d.hertz << " Hz";
    }
}

TEST(FramePacer, AfterAStallCatchesUpAFewFramesOnly) {
    kit::FramePacer pacer;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(pacer.FramesDue(1.0 / 60), 1);
    }
    EXPECT_EQ(pacer.FramesDue(10.0), kit::MaxFramesPerCallback); // a hidden tab, ten seconds
    EXPECT_EQ(pacer.FramesDue(1.0 / 60), 1);                     // and straight back to pace
    EXPECT_EQ(pacer.FramesDue(1.0 / 60), 1);
    EXPECT_EQ(pacer.FramesDue(-5.0), 0); // a clock that steps back owes nothing
    EXPECT_EQ(pacer.FramesDue(1.0 / 60), 1);
}

TEST(FramePacer, TimeForgottenWhilePausedIsNotOwed) {
    kit::FramePacer pacer;
    EXPECT_EQ(pacer.FramesDue(0.012), 0);
    pacer.Forget();
    EXPECT_EQ(pacer.FramesDue(0.012), 0); // without Forget the two would make a Frame
    EXPECT_EQ(pacer.FramesDue(0.006), 1);
}

} // namespace
