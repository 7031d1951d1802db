// src/shared/slot_pool.h: takes the free slot with the highest index, so an empty pool fills from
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

#include <bit>
#include <cstdint>

// The same choice in constant time: one bit per slot, set while the slot is taken, kept by the
// pool's module wherever a slot's alive flag changes (Take on a spawn, Mark after each slot's
// update, Reset when the module frees every slot).
template <std::size_t N> class FreeSlots {
  public:
    void Reset() {
        taken_.fill(0);
    }
    void Mark(std::size_t index, bool alive) {
        const std::uint64_t bit = std::uint64_t{1} << (index % 64);
        taken_[index / 64] = alive ? taken_[index / 64] | bit : taken_[index / 64] & ~bit;
    }
    // The free slot with the highest index, marked taken: the caller makes it alive.
    template <typename Record> Record* Take(std::array<Record, N>& pool) {
        for (std::size_t w = Words; w-- > 0;) {
            const std::uint64_t free = ~taken_[w] & Valid(w);
            if (free != 0) {
                const std::size_t index = w * 64 + 63 - std::size_t(std::countl_zero(free));
                Mark(index, true);
                return &pool[index];
            }
        }
        return nullptr;
    }

  private:
    static constexpr std::size_t Words = (N + 63) / 64;
    // The bits of word w that stand for slots.
    static constexpr std::uint64_t Valid(std::size_t w) {
        const std::size_t bits = w + 1 < Words || N % 64 == 0 ? 64 : N % 64;
        return bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    }
    std::array<std::uint64_t, Words> taken_{};
};
