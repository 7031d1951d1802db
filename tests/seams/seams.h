// tests/seams/seams.h: how the tests and the benchmarks see into the modules and put them into
// states a replay reaches only slowly. Compiled into the zorbathex_seams library, which only the
// tests and the benchmarks link: the game itself carries none of it.
//
// One style throughout: read-only views for checking, and set-up calls, each named for the one
// thing it arranges, for putting a module into a state before the code under test runs. A set-up
// call keeps the module's own bookkeeping (the pools' free-slot bits) right.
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
// Every pool's free-slot bits say what its records' alive flags say.
bool PoolsAgree();
const SlotPool<Explosion, ExplosionSlots>& Explosions();
const SlotPool<GunShot, GunShotSlots>& GunShots();
const SlotPool<ExShot, ExShotSlots>& ExShots();
const Player& Ship();
const HudState& Hud();
const SceneryState& Scenery();
MusicPhase CurrentMusicPhase();
GameState CurrentGameState();

// Set-up calls: the invaders.
// Makes slot index a fresh live invader with age 0, vx 0 and no pending damage.
void PlaceInvader(int index, double x, double y, int movementKind, int firePattern, int hp);
// Puts a placed invader into its sway: updates lived, the sway's centre and its march step.
void SetInvaderSway(int index, int age, double anchorX, double vx);
void SetInvaderPosition(int index, double x, double y);
void SetInvaderImage(int index, int frame);   // which of its two images it shows
void SetPendingDamage(int index, int damage); // damage to apply in its next update
void RemoveInvader(int index);                // the slot becomes free
void SetWaveTimer(int frames);                // Frames since the last wave
void SetLevelKills(int kills);                // kills since the Level last rose
void SetPendingBonus(int bonus);              // the all-clear bonus grown so far
void SetPaidBonus(int bonus, int timer);      // the bonus last paid and its text's timer
void SetRankUpTimer(int timer);               // the running RANK UP text, 0 for none
void SetLastMilestone(int level);             // the last milestone announced

// Set-up calls: the enemy bullets.
void RemoveBullet(int index); // the slot becomes free

// Set-up calls: the ship.
void PlaceShip(double x, double y);
void SetShipType(ShipType type); // with the type's speed factor, as the ship-type choice sets it
void SetShipHp(int hp);
void DestroyShip(); // not alive, whatever its hit points
void SetWeaponLevel(int level);
void SetFireInterval(int frames);
void SetFireCooldown(int frames); // 40: the gun is ready
void SetQuorvLevel(int level);
void SetQuorvKills(int kills); // kills since the last level-up
void SetMoveCount(int moves);  // movement since the last level-up
void SetMissCount(int misses); // gun shots that left the field since the last level-up
void SetSpecialGauge(int gauge);
void SetSpecialTimer(ShipType type, int timer);
void SetGraze(int total, int timer); // the pending graze count and its bonus text's timer
void SetBannerTimer(int timer);      // the "Quorvation!" banner
void SetShapeDot(int dot, int x, int y);
void ClearShipKept(); // the shape and the special timers as at program start (all 0)

// Set-up calls: the music and the frame.
void SetMusicPhase(MusicPhase phase);
void SetGameState(GameState state); // Play: the Frames run the play update without an X press

} // namespace seams
