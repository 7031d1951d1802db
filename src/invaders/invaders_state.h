// src/invaders/invaders_state.h: the invader module's state. Only invaders.cpp and the tests'
// seams (tests/seams) include this header; every other module goes through invaders.h.
#pragma once

#include "invaders/invader.h"
#include "kit/kit.h"
#include "shared/slot_pool.h"

#include <array>

struct InvadersState {
    static constexpr int Slots = 100;

    // What a reset (LoadInvaders) starts again from zero.
    struct Game {
        int waveTimer = 0;   // Frames since the last wave; 0 until the opening formation is placed
        int cappedLevel = 0; // Level limited to 50, refreshed by SpawnWaves
        int levelKills = 0;  // kills since the Level last rose
        int quorvKills = 0;  // kills since the ship last took them (TakeKills)
        int aliveInvaders = 0; // live invaders counted during the current update
        int pendingBonus = 0;  // all-clear bonus growing while the field is empty
        int awardedBonus = 0;  // the bonus last paid, for its rising text
        int bonusTimer = 0;    // display timer of the paid bonus
    };
    // What outlives a reset: a milestone announced in one game is not announced again in the next
    // until another milestone came in between, and a running RANK UP goes on.
    struct Kept {
        int rankUpTimer = 0;
        int lastMilestone = 0;
    };

    SlotPool<Invader, Slots> invaderPool; // emptied by a reset
    std::array<kit::GraphicHandle, 2> invaderImages{-1, -1};
    Game game;
    Kept kept;
};

extern InvadersState invaderState; // defined in invaders.cpp
