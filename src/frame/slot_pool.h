// src/frame/slot_pool.h: takes the free slot with the highest index, so an empty pool fills from
// its last slot down. nullptr when all are alive: the spawn is dropped; replays rely on it.
#pragma once

#include <array>
#include <cstddef>

template <typename Record, std::size_t N> Record* FindFreeSlot(std::array<Record, N>& pool) {
    Record* found = nullptr;
    for (Record& slot : pool) {
        if (!slot.alive) {
            found = &slot;
        }
    }
    return found;
}
