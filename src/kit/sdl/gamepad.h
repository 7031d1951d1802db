// src/kit/sdl/gamepad.h: game controllers through SDL's GameController API, plugged and unplugged
// at any time; every pad plugged in drives the one player.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <filesystem>

namespace kit {

// Starts SDL's controller support after adding the mappings of userMappings (a
// gamecontrollerdb.txt; a missing file or an empty path is fine) and opens the pads plugged in.
void StartGamepads(const std::filesystem::path& userMappings);
void StopGamepads();

// Opens and closes pads on hot-plug events.
void HandleGamepadEvent(const SDL_Event& event);

// The logical keys held on all open pads together, as ReplayKey bits: d-pad and left stick (past
// the dead zone) are the arrows, and the buttons of kit/keys.h the other keys.
std::uint8_t GamepadKeys();

int OpenGamepadCount();

} // namespace kit
