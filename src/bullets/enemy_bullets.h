// src/bullets/enemy_bullets.h: the invaders' bullets in flight.
#pragma once

enum class BulletKind { Straight = 0, Aimed = 1, Tracking = 2 };

void LoadEnemyBullets(); // every reset: empty the pool, load the images
// One bullet at (x, y), aimed at the ship's published position; dropped when the pool is full.
// Straight and Tracking bullets ignore speed, Aimed bullets ignore motionB.
void SpawnEnemyBullet(BulletKind kind, int image, double x, double y, double motionA,
                      double motionB, double speed);
// One volley of an invader's fire pattern (0..7) at (x, y), at the speeds of the given Level.
void FireBulletPattern(double x, double y, int movementKind, int firePattern, int level);
void UpdateEnemyBullets(); // once per play Frame
void DrawEnemyBullets();   // once per drawn Frame

// A new session: the module as at program start, what outlives a reset included.
void ForgetEnemyBullets();
