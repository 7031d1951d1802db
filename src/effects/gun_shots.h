// src/effects/gun_shots.h: the shots of the ship's regular gun.
#pragma once

void LoadGunShots(); // every reset: load the image, free every slot
void SpawnGunShot(int x, int y, int vx, int upSpeed, int damage, bool stopOnHit);
void UpdateGunShots();
void DrawGunShots();
