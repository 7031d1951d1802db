// icons.cpp -- the game's icon: a three-eyed invader over the player's ship, on a night-blue tile.
#include "icons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Art at 16 x 16: g invader, k its eyes, y a shot, c the ship, w a star; '.' shows the tile.
constexpr const char* IconArt[16] = {
    "................", //
    "..w.........w...", //
    "......ggg.......", //
    "....ggggggg.....", //
    "...gkggkggkg....", //
    "..ggggggggggg...", //
    "..g.g.g.g.g.g...", //
    "...g...g...g....", //
    ".w..............", //
    ".......y.....w..", //
    ".......y........", //
    ".......c........", //
    "......ccc.......", //
    ".....ccccc......", //
    "....cc.c.cc.....", //
    "................", //
};
constexpr int ArtSize = 16;

Rgba ArtColour(char key) {
    switch (key) {
    case 'g':
        return {96, 224, 96, 255};
    case 'k':
        return {16, 40, 24, 255};
    case 'y':
        return {255, 232, 96, 255};
    case 'c':
        return {96, 200, 255, 255};
    case 'w':
        return {230, 230, 255, 255};
    default:
        return {};
    }
}

// Inside the tile: a square with corners rounded by a sixth of its side.
bool InsideTile(int x, int y, int size) {
    const double radius = size / 6.0;
    const double cx = std::clamp(x + 0.5, radius, size - radius);
    const double cy = std::clamp(y + 0.5, radius, size - radius);
    return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius;
}

std::uint8_t Mix(int top, int bottom, double t) {
    return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * t));
}

} // namespace

std::vector<int> IconSizes() {
    return {16, 24, 32, 48, 64, 128, 256};
}

Image MakeIcon(int size) {
    Image icon(size, size);
    for (int y = 0; y < size; ++y) {
        const double t = (y + 0.5) / size; // night blue at the top, violet at the bottom
        const Rgba tile{Mix(8, 40, t), Mix(12, 16, t), Mix(48, 72, t), 255};
        for (int x = 0; x < size; ++x) {
            if (!InsideTile(x, y, size)) {
                continue;
            }
            // Nearest art pixel: blocky at every size, as the game's sprites are.
            const char key = IconArt[y * ArtSize / size][x * ArtSize / size];
            icon.Set(x, y, key == '.' ? tile : ArtColour(key));
        }
    }
    return icon;
}

bool WriteIcons(const std::string& dir, const std::vector<int>& sizes) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    bool ok = !error;
    for (int size : sizes) {
        const std::string path = dir + "/zorbathex-" + std::to_string(size) + ".png";
        if (!WritePng(MakeIcon(size), path)) {
            std::fprintf(stderr, "iconsgen: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}
