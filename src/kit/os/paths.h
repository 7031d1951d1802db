// src/kit/os/paths.h: where the game's data and the player's own files are. Two layouts: portable
// (a data/ folder in the working directory holds everything, save file included) and installed
// (read-only data found from the program's own folder, the player's files in the user's folder).
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kit {

enum class Layout { Found, Portable, Installed };

// At start-up: data/ in the working directory when it holds the game's data, that is any file of
// `markers` ("data/plp.png" ...), which makes the game portable; else the installed data
// folder found from the program's folder. Layout::Portable takes any data/ in the working
// directory, Layout::Installed never looks there. False when there is none. Until it is called
// the game is portable.
bool FindDataFolder(Layout layout, std::span<const char* const> markers);
bool IsPortable();
const std::filesystem::path& DataFolder(); // "data" when portable, else the installed folder
// Where FindDataFolder looks, in order, for the message when it finds nothing.
std::vector<std::filesystem::path> DataFolderCandidates();

// The real file behind a name the game asks for ("data/en1.png"); the trace keeps the name.
std::filesystem::path DataFile(const char* relative);

// Where save.dat, settings.txt and screenshots/ live: the data folder when portable, else the
// user's folder for this game (created on first use): on Linux and the like
// $XDG_DATA_HOME/zorbathex, where an empty or relative XDG_DATA_HOME counts as unset and
// $HOME/.local/share stands in. Empty when there is none, or it cannot be made or written.
const std::filesystem::path& PrefFolder();
// From now on PrefFolder is empty: a run that must leave the player's files alone (a
// verification run) reads and writes none.
void ForgoPrefFolder();
// Why PrefFolder is empty, for the one line said at start-up; empty when it is not.
const std::string& PrefFolderProblem();

// A path as UTF-8, the encoding SDL's file calls take on every system.
std::string Utf8(const std::filesystem::path& path);

} // namespace kit
