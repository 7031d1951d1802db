// key_hold.cpp -- the key hold counters.
#include "shared/key_hold.h"

#include "kit/kit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

std::array<std::int32_t, 256> keyHoldTable{};

} // namespace

void CountHeldKeys() {
    for (int k = 0; k < 256; ++k) {
        std::int32_t& counter = keyHoldTable[std::size_t(k)];
        if (!kit::IsKeyDown(k)) {
            counter = 0;
        } else if (counter < std::numeric_limits<std::int32_t>::max()) {
            // Saturates: a key held for over a year of Frames stays held.
            ++counter;
        }
    }
}

int KeyHold(int scanCode) {
    return keyHoldTable[std::size_t(scanCode & 0xFF)];
}
