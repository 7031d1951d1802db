// src/effects/explosions.h: bursts and sparks where something is destroyed or hit.
#pragma once

enum class ExplosionKind { Burst = 0, Spark = 1 };

void LoadExplosionImages(); // every reset; the pool itself is never cleared
void SpawnExplosion(ExplosionKind kind, double x, double y);
void UpdateExplosions();
void DrawExplosions();
