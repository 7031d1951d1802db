// Drawing helpers for procedural pixel art on a CharCanvas, at art resolution.
#pragma once
#include <cstdint>

#include "image.h"

// Ordered-dither threshold in [0, 1) for an art pixel: shades between two palette colours
// become a fixed checker-like pattern, the retro way.
double DitherThreshold(int x, int y);

// Picks between two palette characters for a shade t in [0, 1] (0 = dark, 1 = light).
char Dither(int x, int y, double t, char dark, char light);

// Picks from a ramp of palette characters, darkest first, for a shade t in [0, 1].
char Ramp(int x, int y, double t, const char* ramp);

// Picks from a ramp of palette characters, darkest first, for a shade t in [0, 1], in flat bands
// with no dithering: for pictures that are drawn scaled up, where a dither turns into blotches.
char Band(double t, const char* ramp);

// Smooth value noise in [0, 1] at a point of 3D space, different for each seed.
double ValueNoise(double x, double y, double z, std::uint32_t seed);

// Sum of octaves of value noise, in [0, 1].
double FractalNoise(double x, double y, double z, std::uint32_t seed, int octaves);

// Every pixel of the canvas whose centre lies within radius r of (cx, cy) becomes key.
void FillDisc(CharCanvas& canvas, double cx, double cy, double r, char key);

// Surrounds every opaque pixel with outline pixels where the canvas is transparent (4-way).
void AddOutline(CharCanvas& canvas, char key);
