// src/shared/key_hold_state.h: the key hold counters. Only key_hold.cpp and the tests' seams
// (tests/seams) include this header; every other module goes through key_hold.h.
#pragma once

#include <array>
#include <cstdint>

struct KeyHoldState {
    static constexpr int Keys = 256; // by scan code

    // What outlives a reset: the counters are never cleared, so a key held through a restart
    // counts on.
    struct Kept {
        std::array<std::int32_t, Keys> held{};
    };

    Kept kept;
};

extern KeyHoldState keyHoldState; // defined in key_hold.cpp
