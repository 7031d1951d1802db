// src/kit/os/paths.h: where the game's data and the player's own files are. Two layouts: portable
// (a data/ folder in the working directory holds everything, save file included) and installed
// (read-only data found from the program's own folder, the player's files in the user's folder).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kit {

// At start-up: data/ in the working directory when it exists (portable), else the installed data
// folder found from the program's folder. False when there is none. Until it is called the game
// is portable.
bool FindDataFolder();
bool IsPortable();
const std::filesystem::path& DataFolder(); // "data" when portable, else the installed folder
// Where FindDataFolder looks, in order, for the message when it finds nothing.
std::vector<std::filesystem::path> DataFolderCandidates();

// The real file behind a name the game asks for ("data/en1.png"); the trace keeps the name.
std::filesystem::path DataFile(const char* relative);

// Where save.dat, settings.txt and screenshots/ live: the data folder when portable, else the
// user's folder for this game (created on first use). Empty when there is none.
const std::filesystem::path& PrefFolder();
// From now on PrefFolder is empty: a run that must leave the player's files alone (a
// verification run) reads and writes none.
void ForgoPrefFolder();

// A path as UTF-8, the encoding SDL's file calls take on every system.
std::string Utf8(const std::filesystem::path& path);

} // namespace kit
