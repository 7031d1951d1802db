// src/shared/slot_pool.h: the game's fixed pools. A spawn takes the free slot with the highest
// index, so an empty pool fills from its last slot down; nullptr when all are alive: the spawn is
// dropped. Replays rely on both.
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

    bool Taken(std::size_t index) const {
        return ((taken_[index / 64] >> (index % 64)) & 1) != 0;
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

// A pool of records that owns their lives: each record's alive flag and the pool's free-slot bits
// change together, through Spawn, SetAlive, Kill and KillAll only, so they cannot drift apart.
// Records are read and moved through [] and iteration (in index order); their alive flag is read
// there and written only here. Allocates nothing.
template <typename Record, std::size_t N> class SlotPool {
  public:
    // The free slot with the highest index, alive; nullptr when every slot is.
    Record* Spawn() {
        Record* slot = free_.Take(records_);
        if (slot != nullptr) {
            slot->alive = true;
        }
        return slot;
    }
    void SetAlive(std::size_t index, bool alive) {
        records_[index].alive = alive;
        free_.Mark(index, alive);
    }
    void Kill(std::size_t index) {
        SetAlive(index, false);
    }
    void KillAll() {
        for (Record& record : records_) {
            record.alive = false;
        }
        free_.Reset();
    }
    // True when the bits say what the records' flags say: the tests check it.
    bool Agrees() const {
        for (std::size_t i = 0; i < N; ++i) {
            if (free_.Taken(i) != records_[i].alive) {
                return false;
            }
        }
        return true;
    }

    Record& operator[](std::size_t index) {
        return records_[index];
    }
    const Record& operator[](std::size_t index) const {
        return records_[index];
    }
    Record& at(std::size_t index) {
        return records_.at(index);
    }
    const Record& at(std::size_t index) const {
        return records_.at(index);
    }
    static constexpr std::size_t size() {
        return N;
    }
    auto begin() {
        return records_.begin();
    }
    auto end() {
        return records_.end();
    }
    auto begin() const {
        return records_.begin();
    }
    auto end() const {
        return records_.end();
    }

  private:
    std::array<Record, N> records_{};
    FreeSlots<N> free_;
};
