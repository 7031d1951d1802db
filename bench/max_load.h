// bench/max_load.h: a play state with every pool full, shared by the benchmarks. The headless or
// SDL kit must already be started in a folder holding data/.
#pragma once

// Resets the game and fills every pool: 100 invaders, 200 enemy bullets, 120 gun shots, 200
// ex-shots, 300 explosions, with the ship alive in the middle. One update runs so that the hit
// registry holds a Frame's worth of entries, as it does in play; then every pool is filled again,
// so the state timed next holds every object.
// Objects alive now: invaders, enemy bullets, explosions, gun shots and ex-shots.
int LiveObjects();
void FillEveryPool();
