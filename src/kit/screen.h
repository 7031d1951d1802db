// src/kit/screen.h: the 700 x 700 picture of the SDL backend. Every Frame draws into one canvas
// texture, which stays after it is shown: the pause overlay is drawn over the last picture, and a
// screenshot is the picture alone. Showing it scales it to the window as the settings say.
#pragma once

#include "kit/settings.h"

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

// Creates the canvas and makes it the renderer's target. False when the renderer has no targets.
bool StartScreen(SDL_Renderer* renderer);
void StopScreen();

// Shows the canvas in the window; decorate (may be nullptr) draws over a copy of it, in picture
// coordinates, leaving the canvas itself as the Frame drew it.
void ShowScreen(Scaling scaling, void (*decorate)());

// Writes the canvas as a PNG under folder/screenshots/ with a timestamped name; one stderr line
// says where (or why not). False on failure.
bool SaveScreenshot(const std::filesystem::path& folder);

} // namespace kit
