// gun_shots.cpp -- the gun shot pool. Not built yet.
#include "effects/gun_shots.h"

void LoadGunShots() {}
void SpawnGunShot(int, int, int, int, int, bool) {}
void UpdateGunShots() {}
void DrawGunShots() {}
