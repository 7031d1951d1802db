// src/effects/effects_state.h: the records and pools of the three effect modules. Only those
// modules and the tests' seams (tests/seams) include this header; every other module goes through
// explosions.h, gun_shots.h and ex_shots.h.
#pragma once

#include "effects/ex_shots.h"
#include "effects/explosions.h"
#include "kit/kit.h"
#include "shared/slot_pool.h"

#include <array>
#include <cstddef>

struct Explosion {
    double x = 0;
    double y = 0;
    int frame = 0; // image index 0..2
    ExplosionKind kind = ExplosionKind::Burst;
    int age = 0; // updates lived
    bool alive = false;
};

struct GunShot {
    double x = 0;
    double y = 0;
    int damage = 0; // the value published to the hit registry
    double vx = 0;
    double upSpeed = 0; // y -= upSpeed per update
    bool stopOnHit = false;
    bool alive = false;
    bool clear = true; // the last contact test found no invader
};

struct ExShot {
    double x = 0;
    double y = 0;
    double vx = 0;
    double upSpeed = 0; // y -= upSpeed per update
    ExShotKind kind = ExShotKind::Travelling;
    int age = 0; // counted for flashes only
    bool stopOnHit = false;
    bool alive = false;
};

constexpr std::size_t ExplosionSlots = 300;
constexpr std::size_t GunShotSlots = 120;
constexpr std::size_t ExShotSlots = 200;

struct ExplosionsState {
    // Never cleared by a reset: explosions running at a restart finish in the next game.
    SlotPool<Explosion, ExplosionSlots> explosionPool;
    std::array<kit::GraphicHandle, 3> explosionImages{-1, -1, -1};
};

struct GunShotsState {
    SlotPool<GunShot, GunShotSlots> gunShotPool; // emptied by every reset
    kit::GraphicHandle gunShotImage = -1;
    int misses = 0; // shots that left the field since the ship last took them (TakeMisses)
};

struct ExShotsState {
    SlotPool<ExShot, ExShotSlots> exShotPool; // emptied by every reset
    kit::GraphicHandle exShotImage = -1;
};

extern ExplosionsState explosionState; // defined in explosions.cpp
extern GunShotsState gunShotState;     // defined in gun_shots.cpp
extern ExShotsState exShotState;       // defined in ex_shots.cpp
