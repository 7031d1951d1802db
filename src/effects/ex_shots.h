// src/effects/ex_shots.h: the shots of the ship's specials.
#pragma once

// Travelling ex-shots fly in a straight line; a flash stands still for one Frame of contact.
enum class ExShotKind { Travelling = 1, Flash = 2 };

void LoadExShots(); // every reset: load the image, free every slot
// Takes the highest free slot (a full pool drops it); every request starts the ex-shot sound
// unless it is already playing.
void SpawnExShot(ExShotKind kind, double x, double y, double vx, double upSpeed, bool stopOnHit);
// Once per play Frame: moves, publishes group ExShots, tests the invaders, removes leavers.
void UpdateExShots();
void DrawExShots();

// A new session: the module as at program start, what outlives a reset included.
void ForgetExShots();
