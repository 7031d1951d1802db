// src/kit/sdl/overlay.h: what the platform draws over the picture: the pause screen with the
// controls and the short-lived volume indicator. Picture coordinates; never part of a Frame or the
// trace. Called between StartOverlay and DrawOverlay (draw_batch.h); text through WriteText
// (parts.h), fills through BatchFill.
#pragma once

#include "kit/sdl/settings.h"

#include <SDL.h>

#include <string>

namespace kit {

void DrawPauseOverlay(const Settings& settings);
void DrawVolumeIndicator(const Settings& settings);
// The bar at the foot of the picture while a replay is watched: its speed and position.
void DrawWatchBar(const char* text);

// The gold of the rule under "PAUSED", which the window test looks for.
constexpr SDL_Color PauseRuleColour{255, 200, 0, 255};
constexpr SDL_Rect PauseRule{200, 236, 300, 4};
// The watch bar's place and colour, which the window test looks for.
constexpr SDL_Rect WatchBar{0, 672, 700, 28};
constexpr SDL_Color WatchBarColour{0, 0, 96, 255};

} // namespace kit
