// gamepad.cpp -- open pads by instance id, and their buttons and stick read as logical keys.
#include "kit/sdl/gamepad.h"

#include "kit/keys.h"
#include "kit/os/paths.h"
#include "kit/replay.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace kit {

namespace {

// A third of the stick's travel: worn sticks rest well off centre.
constexpr Sint16 DeadZone = 10922;

// From StartGamepads to StopGamepads.
struct Run {
    bool started = false; // SDL's controller support is on
    std::vector<SDL_GameController*> pads;
};

Run run;

// Device indices shift as pads come and go, so a pad is recognised by its instance id, which stays
// the same while it is plugged in. SDL counts opens: a second one would return the same handle,
// and ClosePad, which closes one entry, would leave the pad open.
void OpenPad(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : run.pads) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
            return; // already open: start-up and the added event both announce a pad
        }
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        run.pads.push_back(pad);
    }
}

// Takes the instance id; an id that is not in the list changes nothing. The erase invalidates the
// iterator, so the loop must end there.
void ClosePad(SDL_JoystickID id) {
    for (auto it = run.pads.begin(); it != run.pads.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            run.pads.erase(it);
            return;
        }
    }
}

} // namespace

void StartGamepads(const std::filesystem::path& userMappings) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        return; // no controller support: the keyboard still plays
    }
    // Set only after SDL's start succeeded, so that StopGamepads quits the subsystem exactly when
    // it was started.
    run.started = true;
    std::error_code error;
    // The mappings go in before the loop below, because SDL_IsGameController accepts only
    // joysticks that have one. A file that fails to load is reported and the built-in mappings
    // still serve.
    if (!userMappings.empty() && std::filesystem::exists(userMappings, error) &&
        SDL_GameControllerAddMappingsFromFile(Utf8(userMappings).c_str()) < 0) {
        std::fprintf(stderr, "zorbathex: %s: %s\n", Utf8(userMappings).c_str(), SDL_GetError());
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            OpenPad(i);
        }
    }
}

void StopGamepads() {
    // Pads are closed while the subsystem still runs; the reset afterwards makes a second stop do
    // nothing.
    for (SDL_GameController* pad : run.pads) {
        SDL_GameControllerClose(pad);
    }
    if (run.started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    run = {};
}

void HandleGamepadEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added pad, which is a device index; for a removed one it is the instance id.
        OpenPad(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        ClosePad(event.cdevice.which);
        break;
    default:
        break;
    }
}

std::uint8_t GamepadKeys() {
    std::uint8_t keys = 0;
    for (SDL_GameController* pad : run.pads) {
        for (std::size_t i = 0; i < LogicalKeys.size(); ++i) {
            const SDL_GameControllerButton button =
                SDL_GameControllerGetButtonFromString(LogicalKeys[i].padButton);
            if (SDL_GameControllerGetButton(pad, button) != 0) {
                // Bit i stands for entry i of LogicalKeys (entry 2 gives 4), so the table's order
                // fixes the bits' meaning, and only eight fit.
                keys = std::uint8_t(keys | (1u << i));
            }
        }
        const Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
        const Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
        // The stick adds to the buttons. SDL's y axis grows downwards, so negative is up. The
        // comparison is strict: 10922 is still at rest, 10923 is right.
        keys = std::uint8_t(keys | (x < -DeadZone ? ReplayLeft : 0) |
                            (x > DeadZone ? ReplayRight : 0) | (y < -DeadZone ? ReplayUp : 0) |
                            (y > DeadZone ? ReplayDown : 0));
    }
    return keys;
}

int OpenGamepadCount() {
    return int(run.pads.size());
}

} // namespace kit
