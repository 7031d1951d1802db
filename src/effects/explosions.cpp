// explosions.cpp -- the explosion pool. Not built yet.
#include "effects/explosions.h"

void LoadExplosionImages() {}
void SpawnExplosion(ExplosionKind, double, double) {}
void UpdateExplosions() {}
void DrawExplosions() {}
