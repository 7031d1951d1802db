// src/player/hud_state.h: the score panel's state. Only hud.cpp and the tests' seams (tests/seams)
// include this header; every other module goes through hud.h.
#pragma once

#include "kit/kit.h"
#include "player/player.h"

#include <array>

struct HudState {
    // What every reset (LoadHud) starts again from zero: the values the panel shows, copied in by
    // the frame (ShowScore, ShowShip).
    struct Game {
        int score = 0;
        int quorvLevel = 0;
        ShipType shipType = ShipType::Normal;
    };

    Game game;
    // The icons of the Danmaku, Speed and Snyper specials, loaded by every reset.
    std::array<kit::GraphicHandle, 3> specialIcons{-1, -1, -1};
};

extern HudState hudState; // defined in hud.cpp
