// ex_shots.cpp -- the ex-shot pool. Not built yet.
#include "effects/ex_shots.h"

void LoadExShots() {}
void SpawnExShot(ExShotKind, double, double, double, double, bool) {}
void UpdateExShots() {}
void DrawExShots() {}
