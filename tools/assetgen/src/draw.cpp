// Dithering, noise and simple shapes for the generated pixel art.
#include "draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Turns shades, noise and shapes into palette characters for pixel art. A shade becomes a
// character either by comparison with this 4x4 tile of thresholds or by flat bands. Noise starts
// from a hash of whole-number points, is blended between them and then summed over octaves. No
// state is kept between calls, so the same arguments give the same picture.
constexpr int bayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Unsigned arithmetic throughout: overflow wraps, and negative coordinates convert in a defined
// way.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= std::uint32_t(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= std::uint32_t(y) * 0xC2B2AE3Du;
    h = (h << 11) | (h >> 21);
    h ^= std::uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps 24 bits of the hash and divides by their largest value, so both 0 and 1 can occur.
double Lattice(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    return double(Hash(x, y, z, seed) & 0xFFFFFFu) / double(0xFFFFFFu);
}

// The slope is zero at 0 and 1, so neighbouring noise cells join without a crease; 0.25 gives
// 0.15625.
double Smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

double DitherThreshold(int x, int y) {
    // The half step puts the thresholds between 1/32 and 31/32, so a shade of 0 is always dark and
    // 1 always light.
    return (bayer4[y & 3][x & 3] + 0.5) / 16.0;
}

char Dither(int x, int y, double t, char dark, char light) {
    return t > DitherThreshold(x, y) ? light : dark;
}

char Band(double t, const char* ramp) {
    const int n = int(std::strlen(ramp));
    // The clamp keeps t = 1 on the last character: with four of them, 0.999 * 4 = 3.996 gives
    // index 3.
    const int index = int(std::floor(std::clamp(t, 0.0, 0.999) * n));
    return ramp[index];
}

char Ramp(int x, int y, double t, const char* ramp) {
    const int n = int(std::strlen(ramp));
    if (t <= 0.0) {
        return ramp[0];
    }
    if (t >= 1.0) {
        return ramp[n - 1];
    }
    const double scaled = t * double(n - 1);
    const int low = int(scaled);
    // With four characters and t = 0.5, scaled is 1.5, so the pixel dithers halfway between
    // ramp[1] and ramp[2].
    return Dither(x, y, scaled - double(low), ramp[low], ramp[low + 1 < n ? low + 1 : low]);
}

double ValueNoise(double x, double y, double z, std::uint32_t seed) {
    // floor rounds down below zero too, where a cast would not: -0.25 falls in cell -1 with
    // fraction 0.75.
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const auto ix = std::int32_t(fx), iy = std::int32_t(fy), iz = std::int32_t(fz);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy), tz = Smooth(z - fz);
    double corners[2][2][2];
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            for (int c = 0; c < 2; ++c) {
                corners[a][b][c] = Lattice(ix + a, iy + b, iz + c, seed);
            }
        }
    }
    auto lerp = [](double p, double q, double t) { return p + (q - p) * t; };
    const double x00 = lerp(corners[0][0][0], corners[1][0][0], tx);
    const double x10 = lerp(corners[0][1][0], corners[1][1][0], tx);
    const double x01 = lerp(corners[0][0][1], corners[1][0][1], tx);
    const double x11 = lerp(corners[0][1][1], corners[1][1][1], tx);
    return lerp(lerp(x00, x10, ty), lerp(x01, x11, ty), tz);
}

double FractalNoise(double x, double y, double z, std::uint32_t seed, int octaves) {
    double sum = 0.0, weight = 1.0, total = 0.0, scale = 1.0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * ValueNoise(x * scale, y * scale, z * scale, seed + std::uint32_t(i));
        total += weight;
        weight *= 0.5;
        scale *= 2.0;
    }
    // Dividing by the summed weights (1.75 for three octaves) keeps the result in 0 to 1; octaves
    // must be at least 1, or total stays 0.
    return sum / total;
}

void FillDisc(CharCanvas& canvas, double cx, double cy, double r, char key) {
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            // Distances run from pixel centres: a disc at (2, 2) with r = 1 fills the four pixels
            // that meet at that corner.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) {
                canvas.Put(x, y, key);
            }
        }
    }
}

void AddOutline(CharCanvas& canvas, char key) {
    // Reads come from this copy; otherwise outline pixels just put down would count as opaque and
    // spread across the canvas.
    const CharCanvas before = canvas;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (before.Get(x, y) != '.') {
                continue;
            }
            if (before.Get(x - 1, y) != '.' || before.Get(x + 1, y) != '.' ||
                before.Get(x, y - 1) != '.' || before.Get(x, y + 1) != '.') {
                canvas.Put(x, y, key);
            }
        }
    }
}
