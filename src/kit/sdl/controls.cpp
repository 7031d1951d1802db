// controls.cpp -- the settings in use, the key bindings and the platform's keys.
#include "kit/sdl/controls.h"

#include "kit/kit_setup.h"
#include "kit/replay.h"
#include "kit/sdl/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

namespace {

struct Session {
    std::filesystem::path folder; // the player's folder; empty when there is none
    std::filesystem::path path;   // the settings file; empty when there is no folder for it
    Settings settings;
    Settings written;     // as this copy last read or wrote the file
    bool refused = false; // the file is no settings file: left alone
};
Session session;

bool IsBound(SDL_Scancode key) {
    const auto& keys = session.settings.keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

void StartControls(const std::filesystem::path& folder) {
    session = {};
    session.folder = folder;
    if (!folder.empty()) {
        session.path = folder / "settings.txt";
        const ParsedSettings parsed = LoadSettings(session.path);
        session.settings = parsed.settings;
        session.written = parsed.settings;
        session.refused = parsed.refused;
    }
}

namespace {

// Only what this copy changed goes into the file, over whatever another copy wrote meanwhile.
// When the file could not be written the change waits for the next one, or the end.
void WriteChange() {
    if (session.path.empty() || session.refused || session.written == session.settings) {
        return;
    }
    bool busy = false;
    if (SaveSettingsChange(session.path, session.written, session.settings, busy)) {
        session.written = session.settings;
    }
}

} // namespace

void StartPads() {
    const std::filesystem::path& folder = session.folder;
    StartGamepads(folder.empty() ? folder : folder / "gamecontrollerdb.txt");
}

void StopControls() {
    WriteChange();
    StopGamepads();
}

const Settings& CurrentSettings() {
    return session.settings;
}

bool KeepReplays() {
    return session.settings.keepReplays;
}

std::string PlayerName() {
    return session.settings.name;
}

void ChangeSettings(const Settings& settings) {
    if (settings == session.settings) {
        return;
    }
    session.settings = settings;
    WriteChange();
}

void ReadLogicalKeys(std::array<std::uint8_t, 256>& keys) {
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    std::uint8_t held = GamepadKeys();
    for (int action = 0; action < ActionCount; ++action) {
        if (state[session.settings.keys[std::size_t(action)]] != 0) {
            held = std::uint8_t(held | (1 << action));
        }
    }
    keys.fill(0);
    for (int bit = 0; bit < ActionCount; ++bit) {
        keys[std::size_t(ReplayKeyScanCode(bit))] = (held >> bit) & 1;
    }
}

Command CommandOf(const SDL_Event& event) {
    HandleGamepadEvent(event);
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        const char* button =
            SDL_GameControllerGetStringForButton(SDL_GameControllerButton(event.cbutton.button));
        for (const PlatformKey& key : PlatformKeys) {
            if (button != nullptr && key.padButton[0] != '\0' &&
                std::string_view(key.padButton) == button) {
                return key.command;
            }
        }
        return Command::None;
    }
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) {
        return Command::None;
    }
    // By key symbol, so "+" and "-" are found on any layout.
    const SDL_Keysym& sym = event.key.keysym;
    const bool alt = (sym.mod & KMOD_ALT) != 0;
    for (const PlatformKey& key : PlatformKeys) {
        if (key.withAlt && alt && SDL_GetKeyFromName(key.key) == sym.sym) {
            return key.command;
        }
    }
    // A key bound to an action plays; it is never also a platform key.
    if (IsBound(sym.scancode)) {
        return Command::None;
    }
    for (const PlatformKey& key : PlatformKeys) {
        if (!key.withAlt && key.key[0] != '\0' && SDL_GetKeyFromName(key.key) == sym.sym) {
            return key.command;
        }
    }
    return Command::None;
}

} // namespace kit
