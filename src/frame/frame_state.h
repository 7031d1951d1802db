// src/frame/frame_state.h: the frame's own state. Only frame.cpp and the tests' seams
// (tests/seams) include this header; every other module goes through frame.h.
#pragma once

#include "frame/frame.h"

struct FrameState {
    // What every reset (ResetGame) starts again: each game begins on the title.
    struct Game {
        GameState gameState = GameState::Title;
        bool overReported = false; // the game over went to the platform (kit::GameOver)
    };

    Game game;
};

extern FrameState frameState; // defined in frame.cpp
