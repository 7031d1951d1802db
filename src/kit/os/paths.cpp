// paths.cpp -- finding the data folder and the user's folder for this game.
#include "kit/os/paths.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__) && !defined(__APPLE__)
#include <unistd.h>
#define KIT_XDG_FOLDERS 1
#endif

#ifndef ZORBATHEX_DATA_FROM_BINDIR
#define ZORBATHEX_DATA_FROM_BINDIR "../share/zorbathex/data"
#endif

namespace kit {

namespace {

constexpr std::string_view DataPrefix = "data/";
const std::filesystem::path PortableFolder = "data";

struct Folders { // found once at start-up
    bool portable = true;
    std::filesystem::path data = PortableFolder;
    std::filesystem::path pref;
    std::string prefProblem;
    bool prefAsked = false;
};
Folders layout;
bool prefForgone = false; // kept across FindDataFolder
const std::filesystem::path noFolder;

std::filesystem::path FromUtf8(const char* text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text)));
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// data/ in the working directory holds the game's own data, not a folder of the player's: one of
// the game's files is enough (the game plays on with others missing or broken).
bool HoldsTheGame(std::span<const char* const> markers) {
    for (const char* marker : markers) {
        std::error_code error;
        if (std::filesystem::is_regular_file(FromUtf8(marker), error)) {
            return true;
        }
    }
    return false;
}

#ifdef KIT_XDG_FOLDERS
// An absolute path from the environment; empty when unset, empty or relative, as the XDG rules
// say.
std::filesystem::path AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return FromUtf8(value);
}

// $XDG_DATA_HOME/zorbathex, made when missing and checked writable.
void FindUserFolder() {
    std::filesystem::path base = AbsoluteVariable("XDG_DATA_HOME");
    if (base.empty()) {
        const std::filesystem::path home = AbsoluteVariable("HOME");
        if (home.empty()) {
            layout.prefProblem = "HOME is not set to a folder";
            return;
        }
        base = home / ".local" / "share";
    }
    const std::filesystem::path folder = base / "zorbathex";
    std::error_code error;
    if (std::filesystem::create_directories(folder, error)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    if (!IsFolder(folder) || access(folder.c_str(), W_OK | X_OK) != 0) {
        layout.prefProblem = Utf8(folder) + " cannot be made or written";
        return;
    }
    layout.pref = folder;
}
#endif

} // namespace

std::vector<std::filesystem::path> DataFolderCandidates() {
    std::vector<std::filesystem::path> candidates{PortableFolder};
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path programFolder = FromUtf8(base);
        SDL_free(base);
        // The installed layout (bin/ and share/zorbathex/data/ under one prefix), then a data
        // folder beside the program, as in the build folder or an unpacked archive.
        const std::filesystem::path installed =
            (programFolder / ZORBATHEX_DATA_FROM_BINDIR).lexically_normal();
        const std::filesystem::path beside = (programFolder / "data").lexically_normal();
        candidates.push_back(installed);
        if (beside != installed) { // the same folder on Windows, where the zip is the install
            candidates.push_back(beside);
        }
    }
    return candidates;
}

bool FindDataFolder(Layout choice, std::span<const char* const> markers) {
    layout = Folders{};
    if (choice != Layout::Installed && IsFolder(PortableFolder) &&
        (choice == Layout::Portable || HoldsTheGame(markers))) {
        return true;
    }
    if (choice == Layout::Portable) {
        return false;
    }
    for (const std::filesystem::path& candidate : DataFolderCandidates()) {
        if (candidate != PortableFolder && IsFolder(candidate)) {
            layout.portable = false;
            layout.data = candidate;
            return true;
        }
    }
    return false;
}

bool IsPortable() {
    return layout.portable;
}

const std::filesystem::path& DataFolder() {
    return layout.data;
}

std::filesystem::path DataFile(const char* relative) {
    const std::string_view name(relative);
    // Portable: the name itself, so every file is opened exactly as the game names it.
    if (layout.portable || name.substr(0, DataPrefix.size()) != DataPrefix) {
        return FromUtf8(relative);
    }
    return layout.data / FromUtf8(relative + DataPrefix.size());
}

void ForgoPrefFolder() {
    prefForgone = true;
}

const std::filesystem::path& PrefFolder() {
    if (prefForgone) {
        return noFolder;
    }
    if (layout.portable) {
        return layout.data;
    }
    if (!layout.prefAsked) {
        layout.prefAsked = true;
#ifdef KIT_XDG_FOLDERS
        FindUserFolder();
#else
        // SDL creates the folder: %APPDATA%\zorbathex\ on Windows, /libsdl/zorbathex/ in a
        // browser.
        if (char* pref = SDL_GetPrefPath("", "zorbathex")) {
            layout.pref = FromUtf8(pref);
            SDL_free(pref);
        } else {
            layout.prefProblem = SDL_GetError();
        }
#endif
    }
    return layout.pref;
}

const std::string& PrefFolderProblem() {
    PrefFolder();
    return layout.prefProblem;
}

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace kit
