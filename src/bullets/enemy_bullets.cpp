// enemy_bullets.cpp -- the enemy bullet pool. Not built yet.
#include "bullets/enemy_bullets.h"

void LoadEnemyBullets() {}
void SpawnEnemyBullet(BulletKind, int, double, double, double, double, double) {}
void UpdateEnemyBullets() {}
void DrawEnemyBullets() {}
