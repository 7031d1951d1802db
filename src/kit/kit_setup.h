// src/kit/kit_setup.h: starting and ending the kit, for main() and the tests.
#pragma once

#include "kit/backend.h"
#include "kit/replay.h"

#include <cstdint>
#include <cstdio>

namespace kit {

struct Setup {
    const Backend* backend = &headlessBackend;
    std::uint64_t seed = 0;
    const Replay* replay = nullptr; // keys come from here when set, else from the keyboard
    Replay* record = nullptr;       // every Frame's keys are appended here when set
    std::FILE* trace = nullptr;     // one line per operation when set
};

bool Start(const Setup& setup); // false when the backend cannot start
void End();

} // namespace kit
