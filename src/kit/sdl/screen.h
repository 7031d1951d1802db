// src/kit/sdl/screen.h: the 700 x 700 picture of the SDL backend. A Frame's drawing is kept as a
// list (draw_batch.h) and drawn when it is shown: straight into the window when that shows the
// picture at its own size, otherwise into a canvas texture that is then scaled to the window as the
// settings say. The kept list also draws the last picture under the pause overlay, and a
// screenshot is the picture alone, drawn into the canvas.
#pragma once

#include "kit/sdl/settings.h"

#include <SDL.h>

#include <filesystem>

namespace kit {

constexpr int PictureSize = 700;

// Where the picture goes in a window of out pixels, and how it gets there.
struct Placement {
    SDL_Rect dest{};
    int multiple = 1;    // nearest scaling to this whole multiple first
    bool smooth = false; // then linear from that to dest
};
Placement PlacePicture(int outWidth, int outHeight, Scaling scaling);

// Creates the canvas. False when the renderer has no targets.
bool StartScreen(SDL_Renderer* renderer);
void StopScreen();

// Draws the kept picture and shows it in the window; decorate (may be nullptr) then draws over
// it, in picture coordinates.
void ShowScreen(Scaling scaling, void (*decorate)());

// Writes the kept picture as a PNG under folder/screenshots/ with a timestamped name; one stderr
// line says where (or why not). False on failure.
bool SaveScreenshot(const std::filesystem::path& folder);

} // namespace kit
