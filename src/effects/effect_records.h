// src/effects/effect_records.h: the records of the three effect pools. The pools themselves live
// in their modules; only those modules and their tests (effects_testing.h) see the types.
#pragma once

#include <cstddef>

struct Explosion {
    double x = 0;
    double y = 0;
    int frame = 0; // image index 0..2
    int kind = 0;  // 0 burst, 1 spark
    int age = 0;   // updates lived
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
    int kind = 0;       // 1 travelling, 2 flash
    int age = 0;        // counted for flashes only
    bool stopOnHit = false;
    bool alive = false;
};

constexpr std::size_t ExplosionSlots = 300;
constexpr std::size_t GunShotSlots = 120;
constexpr std::size_t ExShotSlots = 200;
