// src/kit/sdl/controls.h: the player's side of the SDL backend: settings, bound keys and pads
// turned into the seven logical keys of the snapshot, and the platform's own keys (pause, volume
// ...).
#pragma once

#include "kit/keys.h"
#include "kit/sdl/settings.h"

#include <SDL_events.h>

#include <array>
#include <cstdint>
#include <filesystem>

namespace kit {

// Loads the settings file from folder. The pads start apart, with StartPads.
void StartControls(const std::filesystem::path& folder);
// Starts the pads with the folder's gamecontrollerdb.txt. SDL then announces every pad already
// plugged in, so this may come after the first picture without losing one.
void StartPads();
void StopControls();

const Settings& CurrentSettings();
// Keeps the new settings and writes the file when they differ from the current ones.
void ChangeSettings(const Settings& settings);

// The snapshot: only the seven logical keys, each down when its bound key or a pad holds it.
void ReadLogicalKeys(std::array<std::uint8_t, 256>& keys);

// What the platform does for this event; pads are opened and closed here too.
Command CommandOf(const SDL_Event& event);

} // namespace kit
