// src/kit/sdl/replay_browser.h: the replay browser of the SDL backend, drawn over the title like
// the pause screen: the kept sessions newest first, or the ten best games by score. Keys and pad
// buttons while it is open: up and down (PageUp, PageDown, Home, End) move, Tab, Left, Right, LB
// and RB change the view, Enter or A watches, Delete or X removes after a confirmation, Esc or B
// returns. No Frame runs while it is open; it never reaches the game or the trace.
#pragma once

#include "kit/replay_browser_model.h"
#include "kit/sdl/overlay.h"

#include <SDL.h>

#include <optional>
#include <string>

namespace kit {

// Lists the player's replays/ afresh and shows the browser.
void OpenReplayBrowser();
void CloseReplayBrowser();
bool ReplayBrowserOpen();

// A key or a pad button while the browser is open: true when it was the browser's (the platform's
// other keys, volume or fullscreen, go on working).
bool ReplayBrowserEvent(const SDL_Event& event);

// The replay Enter chose, once; the browser stays open until the loop has started it.
std::optional<WatchChoice> TakeWatchChoice();
// A line under the list: why the chosen replay cannot be watched.
void ShowReplayBrowserMessage(const std::string& message);

// Between StartOverlay and DrawOverlay (draw_batch.h), as the other overlays.
void DrawReplayBrowser();

// The browser's highlight, which the window test looks for.
constexpr SDL_Color BrowserHighlight{40, 60, 140, 255};
constexpr SDL_Rect BrowserTitleRule{40, 84, 620, 3};
constexpr SDL_Color BrowserRuleColour{255, 200, 0, 255};

} // namespace kit
