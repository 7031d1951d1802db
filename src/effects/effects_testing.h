// src/effects/effects_testing.h: for tests only: read access to the three effect pools, to check
// what a spawn stored and in which slot.
#pragma once

#include "effects/effect_records.h"

#include <array>

const std::array<Explosion, ExplosionSlots>& ExplosionPoolForTesting();
const std::array<GunShot, GunShotSlots>& GunShotPoolForTesting();
const std::array<ExShot, ExShotSlots>& ExShotPoolForTesting();
