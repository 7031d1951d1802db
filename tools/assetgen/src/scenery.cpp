// Scenery items (cloud, dust, rock) and the four backdrops (the earth near and far, then the
// asteroid belt). Items are drawn unscaled; backdrops are drawn centred on (350, 350 + offset)
// and scaled 4.3 times, so one backdrop pixel is a 4 to 5 pixel block on screen.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "draw.h"
#include "random.h"

namespace {

constexpr int ArtPixel = 2;

struct Puff {
    double x, y, r;
};

// Cloud: overlapping puffs lit from the upper left, flat dark underside; 96 x 40 pixels.
Image MakeCloud() {
    const Puff puffs[] = {{9, 13.5, 5.5}, {17, 10, 7},   {26, 8.5, 8}, {35, 10.5, 6.5},
                          {42, 14, 4.5},  {22, 14, 6.5}, {31, 14, 6}};
    CharCanvas canvas(48, 20);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (py > 18.5) {
                continue; // the flat base
            }
            double best = -1.0;
            double light = 0.0;
            for (const Puff& p : puffs) {
                const double dx = (px - p.x) / p.r, dy = (py - p.y) / p.r;
                const double d = dx * dx + dy * dy;
                if (d <= 1.0 && 1.0 - d > best) {
                    best = 1.0 - d;
                    const double nz = std::sqrt(1.0 - d);
                    light = -0.45 * dx - 0.7 * dy + 0.55 * nz;
                }
            }
            if (best < 0.0) {
                continue;
            }
            // Dark grey, flat bands: darker than every bullet that flies past it.
            const double shade = light * 0.8 - (py > 16.0 ? 0.25 : 0.0);
            canvas.Put(x, y, Band(shade + 0.2, "e7a"));
        }
    }
    return FromGrid(canvas.View(), ArtPixel);
}

// Space dust: a faint twinkle and specks, 32 x 32 pixels.
Image MakeDust() {
    // clang-format off
    const Grid dust = {
        "................",
        "..d.............",
        "...........p....",
        "......g.........",
        "......g.....e...",
        "....ggwgg.......",
        "......g.........",
        "......g.......d.",
        ".e..............",
        "..........P.....",
        ".........PwP....",
        "..p.......P.....",
        "................",
        ".....d.......e..",
        "...........d....",
        "................",
    };
    // clang-format on
    return FromGrid(dust, ArtPixel);
}

// A lumpy rock lit from the upper left with a dark outline, drawn into a canvas. Rocks of the
// backdrops, drawn scaled up, are shaded in flat bands instead of dithered.
void DrawRock(CharCanvas& canvas, double cx, double cy, double rx, double ry, std::uint32_t seed,
              const char* ramp, bool craters, bool flat = false) {
    CharCanvas rock(canvas.width, canvas.height);
    for (int y = int(cy - ry - 3); y <= int(cy + ry + 3); ++y) {
        for (int x = int(cx - rx - 3); x <= int(cx + rx + 3); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double angle = std::atan2(dy, dx);
            const double lump = 1.0 + (ValueNoise(std::cos(angle) * 1.6 + 3.0,
                                                  std::sin(angle) * 1.6 + 3.0, 0.0, seed) -
                                       0.5) *
                                          0.5;
            const double d = std::sqrt(dx * dx + dy * dy) / lump;
            if (d > 1.0) {
                continue;
            }
            const double nz = std::sqrt(std::max(0.0, 1.0 - d * d));
            double shade = (-0.55 * dx - 0.6 * dy + 0.6 * nz) * 0.75 + 0.2;
            shade += (FractalNoise(x * 0.5, y * 0.5, double(seed), seed + 7, 2) - 0.5) * 0.35;
            if (craters) {
                const double c = ValueNoise(x * 0.45, y * 0.45, 9.0, seed + 3);
                if (c > 0.72) {
                    shade -= 0.35; // a crater's floor
                }
            }
            rock.Put(x, y, flat ? Band(shade, ramp) : Ramp(x, y, shade, ramp));
        }
    }
    AddOutline(rock, 'k');
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            if (rock.Get(x, y) != '.') {
                canvas.Put(x, y, rock.Get(x, y));
            }
        }
    }
}

// Rock item: 40 x 32 pixels.
Image MakeAsteroid() {
    CharCanvas canvas(20, 16);
    DrawRock(canvas, 10.0, 8.0, 8.5, 6.5, 41, "ktTs", true);
    return FromGrid(canvas.View(), ArtPixel);
}

// How a globe is drawn.
struct GlobeStyle {
    double detail;     // continents across the radius
    int octaves;       // noise octaves: few keep the pixel art clean
    double tilt;       // radians the globe is turned about the screen's horizontal axis
    double brightness; // the earth stays dim behind the bright bullets
};

// A sphere of radius r centred at (cx, cy) on the canvas: continents, ice and cloud bands from
// noise on the sphere, lit from the upper left, the night side fading to dark.
void DrawEarth(CharCanvas& canvas, double cx, double cy, double r, const GlobeStyle& style) {
    const double lx = -0.55, ly = -0.5, lz = 0.67;
    const double ct = std::cos(style.tilt), st = std::sin(style.tilt);
    const double f = style.detail;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
            const double d2 = dx * dx + dy * dy;
            const double dist = std::sqrt(d2);
            if (d2 > 1.0) {
                // Atmosphere: a thin glow hugging the disc on its lit side.
                const double out = (dist - 1.0) * r;
                const double lit = (-dx * 0.7 - dy * 0.7) / dist;
                if (out < 2.0 && lit > -0.3) {
                    canvas.Put(x, y, lit > 0.3 ? '9' : '1');
                }
                continue;
            }
            const double nz = std::sqrt(1.0 - d2);
            const double sx = dx, sy = dy * ct + nz * st, sz = -dy * st + nz * ct;
            const double light = std::max(0.0, dx * lx + dy * ly + nz * lz);
            const double land =
                FractalNoise(sx * f + 11.0, sy * f + 3.0, sz * f + 7.0, 51, style.octaves);
            // Clouds stretched along the latitudes, as weather bands.
            const double cloud = FractalNoise(sx * f * 1.4 + 2.0, sy * f * 4.0 + 5.0,
                                              sz * f * 1.4 + 1.0, 61, style.octaves);
            const double dry = ValueNoise(sx * f * 1.2, sy * f * 1.2, sz * f * 1.2, 71);
            const double shade = light * style.brightness;
            char key = '.';
            // Flat bands of night colours: drawn 4.3 times larger, a dither would turn to blotches.
            if (std::fabs(sy) > 0.84 + (land - 0.5) * 0.2) {
                key = Band(shade, "078"); // ice cap
            } else if (cloud > 0.64) {
                key = Band(shade, "078");
            } else if (land > 0.54) {
                key = dry > 0.6 ? Band(shade, "056") : Band(shade, "034");
            } else {
                key = Band(shade, "012");
            }
            // Haze at the lit limb.
            if (dist > 0.95 && light > 0.25) {
                key = '9';
            }
            canvas.Put(x, y, key);
        }
    }
}

// The earth from far: a whole globe. Tall image, globe in its upper part, so the globe still
// shows in the upper half of the screen after the offset has pushed the image's centre down.
Image MakeEarthFar() {
    CharCanvas canvas(128, 256);
    DrawEarth(canvas, 64.0, 58.0, 36.0, {1.7, 3, -0.35, 0.95});
    return FromGrid(canvas.View(), 1);
}

// The earth from near: a wide curved horizon near the top, surface below, glowing sky above.
// The globe is turned so the horizon shows the middle latitudes, not a pole.
Image MakeEarthNear() {
    CharCanvas canvas(168, 256);
    const double r = 300.0, cx = 84.0, cy = 36.0 + r;
    DrawEarth(canvas, cx, cy, r, {4.0, 3, 1.05, 0.8});
    // Thicker sky glow above the horizon.
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double out = std::sqrt(dx * dx + dy * dy) - r;
            if (out < 0.0 || out > 9.0) {
                continue;
            }
            const double glow = 1.0 - out / 9.0;
            if (glow > 0.4) {
                canvas.Put(x, y, glow > 0.75 ? '9' : '1');
            }
        }
    }
    return FromGrid(canvas.View(), 1);
}

// An asteroid belt: a band of rocks and dust along the line (x0, y0)-(x1, y1).
Image MakeBelt(int width, int height, double x0, double y0, double x1, double y1, double spread,
               int rocks, double maxRadius, std::uint32_t seed) {
    CharCanvas canvas(width, height);
    Rng rng(seed);
    const double lx = x1 - x0, ly = y1 - y0;
    const double len = std::sqrt(lx * lx + ly * ly);
    const double nx = -ly / len, ny = lx / len;
    auto place = [&](double& px, double& py) {
        const double t = rng.Unit();
        // Sum of three uniforms: thick in the middle of the band, thin at its edges.
        const double across = (rng.Unit() + rng.Unit() + rng.Unit() - 1.5) * spread;
        px = x0 + lx * t + nx * across;
        py = y0 + ly * t + ny * across;
    };
    for (int i = 0; i < width * height / 12; ++i) {
        double px = 0, py = 0;
        place(px, py);
        const int pick = rng.Below(10);
        canvas.Put(int(px), int(py), pick < 6 ? '0' : (pick < 9 ? '7' : '8'));
    }
    struct Rock {
        double x, y, r;
        std::uint32_t seed;
    };
    std::vector<Rock> field;
    for (int i = 0; i < rocks; ++i) {
        double px = 0, py = 0;
        place(px, py);
        // Many small rocks, a few large.
        const double u = rng.Unit();
        field.push_back(
            {px, py, 1.0 + u * u * u * (maxRadius - 1.0), seed + 100 + std::uint32_t(i)});
    }
    std::sort(field.begin(), field.end(), [](const Rock& a, const Rock& b) { return a.r < b.r; });
    for (const Rock& rock : field) {
        const char* ramp = rock.seed % 3 == 0 ? "078" : "056";
        DrawRock(canvas, rock.x, rock.y, rock.r * 1.15, rock.r * 0.9, rock.seed, ramp, rock.r > 3.0,
                 true);
    }
    return FromGrid(canvas.View(), 1);
}

} // namespace

std::vector<NamedImage> MakeScenery() {
    std::vector<NamedImage> images;
    images.push_back({"cloud.png", MakeCloud()});
    images.push_back({"sdust.png", MakeDust()});
    images.push_back({"ast.png", MakeAsteroid()});
    images.push_back({"earth1.png", MakeEarthNear()});
    images.push_back({"earth2.png", MakeEarthFar()});
    images.push_back(
        {"belt1.png", MakeBelt(160, 160, -10.0, 118.0, 170.0, 42.0, 26.0, 70, 4.5, 81)});
    images.push_back(
        {"belt2.png", MakeBelt(160, 336, -30.0, -10.0, 190.0, 346.0, 60.0, 120, 8.0, 91)});
    return images;
}
