// key_hold.cpp -- the key hold counters.
#include "shared/key_hold.h"

#include "kit/kit.h"
#include "shared/fresh.h"
#include "shared/key_hold_state.h"

#include <cstddef>
#include <cstdint>
#include <limits>

KeyHoldState keyHoldState;

void ForgetHeldKeys() {
    MakeFresh(keyHoldState);
}

void CountHeldKeys() {
    for (int k = 0; k < KeyHoldState::Keys; ++k) {
        std::int32_t& counter = keyHoldState.kept.held[std::size_t(k)];
        if (!kit::IsKeyDown(k)) {
            counter = 0;
        } else if (counter < std::numeric_limits<std::int32_t>::max()) {
            // Saturates: a key held for over a year of Frames stays held.
            ++counter;
        }
    }
}

int KeyHold(int scanCode) {
    return keyHoldState.kept.held[std::size_t(scanCode & 0xFF)];
}
