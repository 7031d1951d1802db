// src/invaders/invaders_testing.h: test hooks into the invader module's pool and counters, for
// states a replay cannot reach quickly (a high Level, a full pool, a running timer).
#pragma once

#include "invaders/invader.h"

namespace invaders_testing {

Invader& Slot(int index); // a slot of the pool, 0..99
// Makes slot index a fresh live invader with age 0, vx 0 and no pending damage.
void PlaceInvader(int index, double x, double y, int movementKind, int firePattern, int hp);

int& LevelKills();
int& AliveInvaders();
int& PendingBonus();
int& AwardedBonus();
int& BonusTimer();
int& RankUpTimer();
int& LastMilestone();

} // namespace invaders_testing
