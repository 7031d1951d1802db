// src/frame/slot_pool.h: takes the free slot with the highest index, so an empty pool fills from
// its last slot down. nullptr when all are alive: the spawn is dropped; replays rely on it.
#pragma once

#include <array>
#include <cstddef>

// Searched from the top: a pool fills from its last slot down, so the answer is near there.
template <typename Record, std::size_t N> Record* FindFreeSlot(std::array<Record, N>& pool) {
    for (std::size_t i = N; i-- > 0;) {
        if (!pool[i].alive) {
            return &pool[i];
        }
    }
    return nullptr;
}
