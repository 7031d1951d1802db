// src/bullets/enemy_bullets.h: the invaders' bullets in flight.
#pragma once

enum class BulletKind { Straight = 0, Aimed = 1, Tracking = 2 };

void LoadEnemyBullets(); // every reset: empty the pool, load the images
void SpawnEnemyBullet(BulletKind kind, int image, double x, double y, double motionA,
                      double motionB, double speed);
void UpdateEnemyBullets(); // once per play Frame
void DrawEnemyBullets();   // once per drawn Frame
