// src/kit/sdl/settings.h: the player's settings file, a small "key = value" text file read and
// written only by the platform layer. Bindings are by SDL scan-code name ("fire = Z"); the game
// never sees them: the backend turns the bound keys into the seven logical keys of the snapshot.
#pragma once

#include <SDL_scancode.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum class Scaling {
    Sharp,   // nearest to the largest whole multiple that fits, then smooth to fill the window
    Integer, // whole multiples only, black borders; sharp when the window is below 1x
    Stretch, // nearest straight to the window's size (uneven pixels)
};

// The actions a binding names, in ReplayKey bit order.
enum Action { ActLeft, ActRight, ActUp, ActDown, ActFire, ActSpecial, ActRestart, ActionCount };

struct Settings {
    int volume = 100; // percent, 0 .. 100 in steps of VolumeStep
    bool mute = false;
    bool fullscreen = false;
    Scaling scaling = Scaling::Sharp;
    std::array<SDL_Scancode, ActionCount> keys = DefaultKeys();
    bool keepReplays = true; // every session played to a game over kept in replays/
    std::string name;        // the player's, written into kept replays; empty for none

    static std::array<SDL_Scancode, ActionCount> DefaultKeys(); // kit/keys.h's bindings
    bool operator==(const Settings&) const = default;
};

constexpr int VolumeStep = 10;
constexpr std::size_t MaxNameBytes = 40;

// The binding names used in the file, by Action.
const char* ActionName(int action);

// True for keys the platform keeps for itself (pause, volume, mute, screenshot, fullscreen).
bool IsReservedKey(SDL_Scancode key);

struct ParsedSettings {
    Settings settings;
    std::vector<std::string> problems;  // "line N: what is wrong", in file order
    std::vector<std::string> keptLines; // lines not understood, written back unchanged
};

// Reads the text; a bad line is ignored (the value keeps its default) and listed in problems.
ParsedSettings ParseSettings(std::string_view text);
// The file's text: every setting with a comment, then any kept lines.
std::string FormatSettings(const Settings& settings, const std::vector<std::string>& keptLines);

// Loads path: a missing file gives the defaults silently; any problems give one stderr line.
ParsedSettings LoadSettings(const std::filesystem::path& path);
// Replaces path through a temporary file and a rename; false (and one stderr line) on failure.
bool SaveSettings(const std::filesystem::path& path, const Settings& settings,
                  const std::vector<std::string>& keptLines);

} // namespace kit
