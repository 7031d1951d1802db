// Image storage, the palette and grid decoding, and PNG writing through stb_image_write.
#include "image.h"

#include <cstdio>
#include <cstdlib>

#include <stb_image_write.h>

namespace {

// Turns pixel art written as characters into RGBA images and saves them as PNG. Art is drawn into
// a CharCanvas or supplied as a Grid; FromGrid looks up each character with PaletteColour and
// paints it as a block through Image::Set. FromHalfGrid completes the mirrored rows first and then
// takes the same path. Bad art data ends the program through Fail, whereas WritePng reports a
// failed write to its caller.
struct PaletteEntry {
    char key;
    Rgba colour;
};

// One small palette for every picture in the game.
constexpr PaletteEntry palette[] = {
    {'k', {16, 14, 32, 255}},    // outline, near black
    {'n', {30, 34, 84, 255}},    // navy
    {'b', {44, 84, 196, 255}},   // blue
    {'B', {96, 156, 255, 255}},  // light blue
    {'c', {60, 206, 236, 255}},  // cyan
    {'C', {178, 246, 255, 255}}, // pale cyan
    {'W', {255, 255, 255, 255}}, // white
    {'w', {196, 200, 218, 255}}, // light grey
    {'g', {124, 128, 152, 255}}, // grey
    {'d', {68, 68, 94, 255}},    // dark grey
    {'e', {40, 38, 60, 255}},    // deep grey
    {'r', {136, 22, 44, 255}},   // dark red
    {'R', {232, 46, 56, 255}},   // red
    {'o', {248, 134, 30, 255}},  // orange
    {'Y', {255, 222, 60, 255}},  // yellow
    {'y', {255, 248, 176, 255}}, // pale yellow
    {'h', {22, 92, 60, 255}},    // dark green
    {'G', {52, 176, 72, 255}},   // green
    {'L', {166, 240, 78, 255}},  // lime
    {'p', {70, 30, 110, 255}},   // dark purple
    {'P', {142, 70, 206, 255}},  // purple
    {'M', {236, 60, 196, 255}},  // magenta
    {'m', {255, 150, 220, 255}}, // pink
    {'t', {84, 54, 40, 255}},    // dark brown
    {'T', {148, 100, 62, 255}},  // brown
    {'s', {214, 174, 118, 255}}, // sand
    // The backdrops' night colours: dark and grey, so everything in play stands out.
    {'0', {10, 12, 22, 255}}, // night
    {'1', {16, 22, 38, 255}}, // deep sea
    {'2', {24, 34, 56, 255}}, // sea
    {'3', {18, 28, 24, 255}}, // forest
    {'4', {32, 46, 36, 255}}, // grassland
    {'5', {30, 27, 24, 255}}, // desert in shadow
    {'6', {50, 44, 36, 255}}, // desert
    {'7', {40, 44, 54, 255}}, // cloud in shadow
    {'8', {62, 66, 80, 255}}, // cloud, ice
    {'9', {30, 44, 76, 255}}, // air glow
    {'a', {50, 54, 70, 255}}, // scenery cloud, lit
};

} // namespace

// The pixels take Rgba's zero defaults, so a new image starts fully transparent.
Image::Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)) {}

Rgba Image::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {};
    }
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

void Image::Set(int x, int y, Rgba colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = colour;
}

CharCanvas::CharCanvas(int w, int h)
    : width(w), height(h), rows(std::size_t(h), std::string(std::size_t(w), '.')) {}

char CharCanvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return '.';
    }
    return rows[std::size_t(y)][std::size_t(x)];
}

void CharCanvas::Put(int x, int y, char key) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    rows[std::size_t(y)][std::size_t(x)] = key;
}

// The views point into this canvas's own strings, so the canvas must outlive the Grid, and a later
// Put shows through it.
Grid CharCanvas::View() const {
    return Grid(rows.begin(), rows.end());
}

void Fail(const std::string& message) {
    std::fprintf(stderr, "assetgen: %s\n", message.c_str());
    std::exit(1);
}

Rgba PaletteColour(char key) {
    if (key == '.' || key == ' ') {
        return {};
    }
    for (const PaletteEntry& entry : palette) {
        if (entry.key == key) {
            return entry.colour;
        }
    }
    // Fail does not return, so no colour is needed here for an unknown key.
    Fail(std::string("unknown palette character '") + key + "'");
}

Image FromGrid(const Grid& rows, int scale) {
    if (rows.empty()) {
        Fail("empty grid");
    }
    // The first row sets the width, and a row of any other length is fatal.
    const int w = int(rows[0].size());
    Image image(w * scale, int(rows.size()) * scale);
    for (int row = 0; row < int(rows.size()); ++row) {
        const std::string_view line = rows[std::size_t(row)];
        if (int(line.size()) != w) {
            Fail("grid row " + std::to_string(row) + " is " + std::to_string(line.size()) +
                 " wide, expected " + std::to_string(w) + ": \"" + std::string(line) + "\"");
        }
        for (int col = 0; col < w; ++col) {
            const Rgba colour = PaletteColour(line[std::size_t(col)]);
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    // With scale 2, the character at column 3 of row 1 fills x 6 to 7 and y 2 to
                    // 3.
                    image.Set(col * scale + dx, row * scale + dy, colour);
                }
            }
        }
    }
    return image;
}

Image FromHalfGrid(const Grid& rows, int scale, bool oddWidth) {
    std::vector<std::string> full;
    for (std::string_view half : rows) {
        std::string line(half);
        // "abc" becomes "abccba", or "abcba" with oddWidth, where copying starts before the centre
        // character. The empty check keeps size() - 1 from wrapping round.
        const std::size_t mirrored = oddWidth && !half.empty() ? half.size() - 1 : half.size();
        for (std::size_t i = mirrored; i > 0; --i) {
            line.push_back(half[i - 1]);
        }
        full.push_back(line);
    }
    // Take the views only once full has stopped growing: a reallocation moves the strings, and
    // views of short ones would dangle.
    Grid views(full.begin(), full.end());
    return FromGrid(views, scale);
}

void Paste(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        for (int sx = 0; sx < src.width; ++sx) {
            const Rgba colour = src.Get(sx, sy);
            // Pixels with zero alpha leave dst as it was; others replace it outright, without
            // blending.
            if (colour.a != 0) {
                dst.Set(x + sx, y + sy, colour);
            }
        }
    }
}

bool WritePng(const Image& image, const std::string& path) {
    // Four channels of one byte each make a row width * 4 bytes long, which relies on Rgba being
    // packed.
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                          image.width * 4) != 0;
}
