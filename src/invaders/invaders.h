// src/invaders/invaders.h: the invaders, their waves, scoring, Level and level panel. The score,
// the Level and the best record themselves live in shared/game_record.h.
#pragma once

void LoadInvaders();   // every reset, right after the ending game is saved: empties the pool
void SpawnWaves();     // every play Frame, before every module but the scenery
void UpdateInvaders(); // every play Frame, after the enemy bullets and before the player
void DrawInvaders();   // the invaders and the level panel
// The invaders destroyed since the last call; the ship takes them at the start of its update.
int TakeKills();

// A new session: the module as at program start, what outlives a reset included.
void ForgetInvaders();
