// src/effects/explosions.h: bursts and sparks where something is destroyed or hit.
#pragma once

enum class ExplosionKind { Burst = 0, Spark = 1 };

void LoadExplosionImages(); // every reset; the pool itself is never cleared
// Takes the highest free slot; a burst restarts the bomb sound. A full pool drops it silently.
void SpawnExplosion(ExplosionKind kind, double x, double y);
void UpdateExplosions(); // once per play Frame: ages each explosion, 30 updates in all
void DrawExplosions();   // bursts unscaled, sparks at 30 % size

// A new session: the module as at program start, what outlives a reset included.
void ForgetExplosions();
