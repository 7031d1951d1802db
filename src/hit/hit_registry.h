// src/hit/hit_registry.h: the one table through which every collision is found. Each pool publishes
// its slots into its group every Frame; others ask about boxes around points.
#pragma once

enum class HitGroup { PlayerShip = 0, GunShots = 1, Invaders = 2, EnemyBullets = 3, ExShots = 4 };

constexpr int HitGroups = 5;
constexpr int HitEntries = 200;

// Zeroes every entry and sizes the groups to their pools (1, 120, 100, 200, 200).
void ClearHitRegistry();
// Stores one entry; the index is the object's slot in its pool.
void SetEntry(HitGroup group, int index, int x, int y, bool present, int value);
// Sum of the values of present entries strictly inside the box around (x, y).
int SumOverlaps(HitGroup group, double x, double y, double halfWidth, double halfHeight);
// True when no present entry lies strictly inside the box around (x, y).
bool IsClear(HitGroup group, double x, double y, double halfWidth, double halfHeight);
// An entry's stored position, for the aiming of the enemy bullets (entry 0 of PlayerShip).
int EntryX(HitGroup group, int index);
int EntryY(HitGroup group, int index);
