// Three stages of an explosion: flash, fireball, dying smoke ring with embers. 64 x 64 pixels,
// centred, because a burst is drawn with its top-left at the object's point and a spark is
// drawn at 30 % centred 32 pixels right of and below it.
#include <cmath>

#include "art.h"
#include "draw.h"
#include "random.h"

namespace {

constexpr int ArtPixel = 2;
constexpr int Size = 32; // art pixels across
constexpr double Centre = Size / 2.0;

// A ragged radius: r plus a wobble that depends on the angle, different for each seed.
double Ragged(double angle, double r, double wobble, std::uint32_t seed) {
    const double n =
        ValueNoise(std::cos(angle) * 2.0 + 5.0, std::sin(angle) * 2.0 + 5.0, 0.5, seed);
    return r + (n - 0.5) * 2.0 * wobble;
}

// Polar position of an art pixel's centre.
void Polar(int x, int y, double& r, double& angle) {
    const double dx = x + 0.5 - Centre, dy = y + 0.5 - Centre;
    r = std::sqrt(dx * dx + dy * dy);
    angle = std::atan2(dy, dx);
}

Image MakeFlash() {
    CharCanvas canvas(Size, Size);
    const double pi = std::acos(-1.0);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            double r = 0, a = 0;
            Polar(x, y, r, a);
            // Eight rays between the main diagonals and axes.
            const double ray = std::pow(std::fabs(std::cos(4.0 * a + pi / 8.0)), 12.0);
            const double edge = Ragged(a, 7.0, 1.5, 11) + ray * 6.0;
            if (r < 3.2) {
                canvas.Put(x, y, 'W');
            } else if (r < 5.2) {
                canvas.Put(x, y, Dither(x, y, (5.2 - r) / 2.0, 'y', 'W'));
            } else if (r < edge - 1.5) {
                canvas.Put(x, y, 'Y');
            } else if (r < edge) {
                canvas.Put(x, y, 'o');
            }
        }
    }
    return FromGrid(canvas.View(), ArtPixel);
}

Image MakeFireball() {
    CharCanvas canvas(Size, Size);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            double r = 0, a = 0;
            Polar(x, y, r, a);
            const double edge = Ragged(a, 11.5, 2.5, 21);
            if (r >= edge) {
                continue;
            }
            // Hot centre, cooler rim; noise breaks the bands into flames.
            const double heat =
                1.0 - r / edge + (FractalNoise(x * 0.35, y * 0.35, 1.0, 22, 2) - 0.5) * 0.5;
            canvas.Put(x, y, Ramp(x, y, heat * 1.15, "rRoYyW"));
        }
    }
    // Flying sparks.
    Rng rng(23);
    for (int i = 0; i < 14; ++i) {
        const double a = rng.Range(0.0, 6.2831853);
        const double r = rng.Range(12.5, 15.0);
        canvas.Put(int(Centre + r * std::cos(a)), int(Centre + r * std::sin(a)),
                   i % 3 == 0 ? 'y' : 'Y');
    }
    return FromGrid(canvas.View(), ArtPixel);
}

Image MakeSmoke() {
    CharCanvas canvas(Size, Size);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            double r = 0, a = 0;
            Polar(x, y, r, a);
            const double outer = Ragged(a, 14.0, 1.8, 31);
            const double inner = Ragged(a, 8.5, 2.0, 32);
            if (r >= outer || r < inner) {
                continue;
            }
            const double puff = FractalNoise(x * 0.3, y * 0.3, 2.0, 33, 3);
            if (puff < 0.38) {
                continue; // the ring tears apart
            }
            // Lighter towards the middle of the ring, as if lit from inside.
            const double band = 1.0 - std::fabs((r - inner) / (outer - inner) - 0.45) * 2.0;
            canvas.Put(x, y, Ramp(x, y, band * 0.8 + (puff - 0.5) * 0.6, "edgw"));
        }
    }
    Rng rng(34);
    for (int i = 0; i < 16; ++i) {
        const double a = rng.Range(0.0, 6.2831853);
        const double r = rng.Range(6.0, 15.5);
        const char ember = i % 4 == 0 ? 'Y' : (i % 2 == 0 ? 'o' : 'R');
        canvas.Put(int(Centre + r * std::cos(a)), int(Centre + r * std::sin(a)), ember);
    }
    return FromGrid(canvas.View(), ArtPixel);
}

} // namespace

std::vector<NamedImage> MakeExplosions() {
    std::vector<NamedImage> images;
    images.push_back({"ex1.png", MakeFlash()});
    images.push_back({"ex2.png", MakeFireball()});
    images.push_back({"ex3.png", MakeSmoke()});
    return images;
}
