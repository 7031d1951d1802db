// src/effects/ex_shots.h: the shots of the ship's specials.
#pragma once

enum class ExShotKind { Travelling = 0, Flash = 1 };

void LoadExShots(); // every reset: load the image, free every slot
void SpawnExShot(ExShotKind kind, double x, double y, double vx, double upSpeed, bool stopOnHit);
void UpdateExShots();
void DrawExShots();
