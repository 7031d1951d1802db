// src/scenery/scenery_state.h: the scenery's state. Only scenery.cpp and the tests' seams
// (tests/seams) include this header; every other module goes through scenery.h.
#pragma once

#include "kit/kit.h"

#include <array>

enum class SceneryKind { Bar = 0, Cloud = 1, Dust = 2, Rock = 3 };

struct SceneryItem {
    bool alive = false;
    int x = 0; // left edge
    int y = 0; // top edge
    SceneryKind kind = SceneryKind::Bar;
};

struct SceneryState {
    static constexpr int Items = 50;

    // What every reset (LoadScenery) starts again from the beginning.
    struct Game {
        int level = 0;      // the Level, copied in by the frame right after UpdateInvaders
        int quorvLevel = 0; // the QUORV level, copied in by the frame right after UpdatePlayer
        bool startLayoutPlaced = false;
        int spawnTimer = 0;
        int spawnInterval = 60;
        int backdropState = 0; // backdrop image 0..3, -1 for none
        int backdropTimer = 0;
        int backdropOffset = 0; // pixels the backdrop has crept down
    };

    std::array<SceneryItem, Items> sceneryPool{}; // emptied by every reset
    // Indexed by kind (a bar is a plain rectangle and has no image), loaded by every reset.
    std::array<kit::GraphicHandle, 4> sceneryImages{-1, -1, -1, -1};
    std::array<kit::GraphicHandle, 4> backdropImages{-1, -1, -1, -1};
    Game game;
};

extern SceneryState sceneryState; // defined in scenery.cpp
