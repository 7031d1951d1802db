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
    bool refused = false; // the file is no settings file (see LoadSettings): never written
};

// The largest settings file read; a larger one is not the game's.
constexpr std::size_t SettingsLargest = 64 * 1024;

// Reads the text; a bad line is ignored (the value keeps its default) and listed in problems.
ParsedSettings ParseSettings(std::string_view text);
// The file's text: every setting with a comment, then any kept lines.
std::string FormatSettings(const Settings& settings, const std::vector<std::string>& keptLines);

// Loads path: a missing file gives the defaults silently; any problems give one stderr line. Only
// a regular file of at most SettingsLargest bytes is read (never a pipe or a device); anything
// else gives the defaults and one stderr line, and is marked refused.
ParsedSettings LoadSettings(const std::filesystem::path& path);
// Replaces path through a temporary file unique to this process and a rename, under the file's
// lock. A link is followed only to a regular settings-sized file or to a new name in its folder;
// anything else is left alone. False (and one stderr line) on failure.
bool SaveSettings(const std::filesystem::path& path, const Settings& settings,
                  const std::vector<std::string>& keptLines);

// The settings `stored` with every setting that differs between `before` and `after` set as in
// `after`: what is written when another copy of the game may have changed the file meanwhile.
Settings MergeSettings(const Settings& stored, const Settings& before, const Settings& after);
// Writes the change from `before` to `after` into the file: under the lock the file is read again
// and only the changed settings are set in it, keeping the others as another copy of the game may
// have written them. False when it could not be written; busy set when another copy held the
// lock (nothing said: the caller tries again later).
bool SaveSettingsChange(const std::filesystem::path& path, const Settings& before,
                        const Settings& after, bool& busy);

} // namespace kit
