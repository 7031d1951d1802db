// RGBA images, the game's palette, character-grid pixel art and PNG output.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
static_assert(sizeof(Rgba) == 4, "pixels are written to PNG as packed RGBA bytes");

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels; // row by row from the top-left corner
    Image(int w, int h);
    Rgba Get(int x, int y) const;        // transparent outside the image
    void Set(int x, int y, Rgba colour); // ignored outside the image
};

using Grid = std::vector<std::string_view>;

// A picture under construction at art resolution, one palette character per art pixel.
struct CharCanvas {
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
    CharCanvas(int w, int h);
    char Get(int x, int y) const;     // '.' outside the canvas
    void Put(int x, int y, char key); // ignored outside the canvas
    Grid View() const;                // the rows, for FromGrid
};

// The palette colour of a grid character; '.' and ' ' are transparent. Stops the program on an
// unknown character.
Rgba PaletteColour(char key);

// Pixel art from rows of palette characters, each character a scale x scale block.
Image FromGrid(const Grid& rows, int scale);

// Like FromGrid, for art symmetric about its vertical axis: each row holds the left half and is
// mirrored; with oddWidth the last character of a row is the centre column and is not repeated.
Image FromHalfGrid(const Grid& rows, int scale, bool oddWidth = false);

// Paints the opaque pixels of src over dst with src's top-left corner at (x, y).
void Paste(Image& dst, const Image& src, int x, int y);

// Writes an 8-bit RGBA PNG; false if the file could not be written.
bool WritePng(const Image& image, const std::string& path);

// Stops the generator with a message: a fault in the generator's own data.
[[noreturn]] void Fail(const std::string& message);
