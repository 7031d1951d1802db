// src/bullets/enemy_bullets_testing.h: test hooks into the enemy bullet pool.
#pragma once

#include "bullets/enemy_bullet.h"

namespace enemy_bullets_testing {

EnemyBullet& Slot(int index); // a slot of the pool, 0..199
int LiveBullets();            // how many slots are in use

} // namespace enemy_bullets_testing
