// paths.cpp -- finding the data folder and the user's folder for this game.
#include "kit/os/paths.h"

#include <SDL.h>

#include <string_view>
#include <system_error>

#ifndef ZORBATHEX_DATA_FROM_BINDIR
#define ZORBATHEX_DATA_FROM_BINDIR "../share/zorbathex/data"
#endif

namespace kit {

namespace {

constexpr std::string_view DataPrefix = "data/";
const std::filesystem::path PortableFolder = "data";

struct Layout { // found once at start-up
    bool portable = true;
    std::filesystem::path data = PortableFolder;
    std::filesystem::path pref;
    bool prefAsked = false;
};
Layout layout;
bool prefForgone = false; // kept across FindDataFolder
const std::filesystem::path noFolder;

std::filesystem::path FromUtf8(const char* text) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text)));
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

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

bool FindDataFolder() {
    layout = Layout{};
    if (IsFolder(PortableFolder)) {
        return true;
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
        // SDL creates the folder: $XDG_DATA_HOME/zorbathex/ on Linux, %APPDATA%\zorbathex\ on
        // Windows, /libsdl/zorbathex/ in a browser.
        if (char* pref = SDL_GetPrefPath("", "zorbathex")) {
            layout.pref = FromUtf8(pref);
            SDL_free(pref);
        }
    }
    return layout.pref;
}

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace kit
