// src/effects/gun_shots.h: the shots of the ship's regular gun.
#pragma once

void LoadGunShots(); // every reset: load the image, free every slot
// Takes the highest free slot; a full pool drops the shot silently. Plays no sound.
void SpawnGunShot(int x, int y, int vx, int upSpeed, int damage, bool stopOnHit);
// Once per play Frame: moves, publishes group GunShots, tests the invaders, counts misses.
void UpdateGunShots();
void DrawGunShots();
// The shots that left the field since the last call; the ship takes them at the start of its
// update.
int TakeMisses();

// A new session: the module as at program start, what outlives a reset included.
void ForgetGunShots();
