// src/bullets/enemy_bullets_state.h: the enemy bullet module's state. Only enemy_bullets.cpp and
// the tests' seams (tests/seams) include this header; every other module goes through
// enemy_bullets.h.
#pragma once

#include "bullets/enemy_bullet.h"
#include "kit/kit.h"
#include "shared/slot_pool.h"

#include <array>

struct EnemyBulletsState {
    static constexpr int Slots = 200;

    SlotPool<EnemyBullet, Slots> enemyBullets; // emptied by every reset
    std::array<kit::GraphicHandle, 4> enemyBulletImages{-1, -1, -1, -1};
};

extern EnemyBulletsState enemyBulletState; // defined in enemy_bullets.cpp
