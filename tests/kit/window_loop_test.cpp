// The window backend's loop passes on SDL's dummy video driver: a pass never waits inside a Frame,
// a lost focus pauses the Frames but not the events, and closing the window ends the loop.
#include "kit/backend.h"

#include "support/game_dir.h"
#include "support/scoped_cwd.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

int framesRun = 0;
bool frameResult = true;

bool CountFrame() {
    ++framesRun;
    return frameResult;
}

void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = Uint8(id);
    SDL_PushEvent(&event);
}

void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// One pass after the wait a native loop makes; true while the loop goes on.
bool NextPass() {
    kit::sdlBackend.waitForPass();
    return kit::sdlBackend.pass(CountFrame);
}

class WindowLoop : public ::testing::Test {
  protected:
    // A player's run pauses on focus loss; a replay's does not.
    void Start(bool playerRun) {
        framesRun = 0;
        frameResult = true;
        ASSERT_TRUE(
            kit::sdlBackend.start({.pauseOnFocusLoss = playerRun, .replayDrives = !playerRun}));
    }
    void TearDown() override {
        kit::sdlBackend.stop();
    }

    test::GameDir dir;
    test::ScopedCwd cwd{dir.Path()};
};

TEST_F(WindowLoop, EachPassRunsOneFrameAndAClosedWindowEndsTheLoop) {
    Start(true);
    for (int pass = 1; pass <= 5; ++pass) {
        ASSERT_TRUE(NextPass());
        EXPECT_EQ(framesRun, pass) << "no Frame skipped or doubled";
    }
    PushQuit();
    EXPECT_FALSE(NextPass());
    EXPECT_EQ(framesRun, 5) << "no Frame after the window closed";
}

TEST_F(WindowLoop, TheLoopEndsWhenTheFrameSaysSo) {
    Start(true);
    frameResult = false;
    EXPECT_FALSE(NextPass());
    EXPECT_EQ(framesRun, 1);
}

TEST_F(WindowLoop, ALostFocusPausesTheFramesWithoutBlockingAPass) {
    Start(true);
    ASSERT_TRUE(NextPass());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass returns (the test would hang otherwise) and runs no Frame.
        ASSERT_TRUE(NextPass());
    }
    EXPECT_EQ(framesRun, 1);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(kit::sdlBackend.pass(CountFrame));
    EXPECT_EQ(framesRun, 2) << "play resumes at once with the focus";
    // Closing the window while paused still ends the loop.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(NextPass());
    PushQuit();
    EXPECT_FALSE(NextPass());
    EXPECT_EQ(framesRun, 2);
}

TEST_F(WindowLoop, AReplayPlaysOnWithoutTheFocus) {
    Start(false);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(NextPass());
    ASSERT_TRUE(NextPass());
    EXPECT_EQ(framesRun, 2);
}

} // namespace
