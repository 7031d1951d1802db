// tests/seams/seams.h: how the tests and the benchmarks see into the modules and put them into
// states a replay reaches only slowly. Compiled into the zorbathex_seams library, which only the
// tests and the benchmarks link: the game itself carries none of it.
//
// One style throughout: read-only views for checking, and set-up calls, each named for what it
// sets up, for arranging a state before the code under test runs.
#pragma once

#include "audio/music_state.h"
#include "bullets/enemy_bullet.h"
#include "bullets/enemy_bullets_state.h"
#include "effects/effects_state.h"
#include "frame/frame.h"
#include "invaders/invader.h"
#include "invaders/invaders_state.h"
#include "player/hud_state.h"
#include "player/player_state.h"
#include "scenery/scenery_state.h"

#include <array>

namespace seams {

// Read-only views.
const InvadersState& Invaders();
const Invader& InvaderSlot(int index);    // 0..99
const EnemyBullet& BulletSlot(int index); // 0..199
int LiveBullets();                        // enemy bullet slots in use
const std::array<Explosion, ExplosionSlots>& Explosions();
const std::array<GunShot, GunShotSlots>& GunShots();
const std::array<ExShot, ExShotSlots>& ExShots();
const Player& Ship();
const HudState& Hud();
const SceneryState& Scenery();
MusicPhase CurrentMusicPhase();
GameState CurrentGameState();

// Set-up calls.
// Makes slot index a fresh live invader with age 0, vx 0 and no pending damage.
Invader& PlaceInvader(int index, double x, double y, int movementKind, int firePattern, int hp);
// A slot to change freely (its free-slot bits are no longer trusted: the pool is searched).
Invader& SetUpInvader(int index);
InvadersState::Game& SetUpInvaderCounters();   // the counters a reset clears
InvadersState::Kept& SetUpInvaderMilestones(); // the RANK UP timer and the last milestone
EnemyBullet& SetUpBullet(int index);           // as SetUpInvader, for the enemy bullet pool
Player& SetUpShip();
void SetMusicPhase(MusicPhase phase);
void SetGameState(GameState state); // Play: the Frames run the play update without an X press

} // namespace seams
