// src/hit/hit_registry.h: the one table through which every collision is found. Each pool publishes
// its slots into its group every Frame; others ask about boxes around points.
#pragma once

#include <array>
#include <cstdint>

enum class HitGroup { PlayerShip = 0, GunShots = 1, Invaders = 2, EnemyBullets = 3, ExShots = 4 };

constexpr int HitGroups = 5;
constexpr int HitEntries = 200;

// Zeroes every entry and sizes the groups to their pools (1, 120, 100, 200, 200).
void ClearHitRegistry();
// A new session: the tables and their grids as at program start (every reset clears them then).
void ForgetHitRegistry();
// Stores one entry; the index is the object's slot in its pool.
inline void SetEntry(HitGroup group, int index, int x, int y, bool present, int value);
// Sum of the values of present entries strictly inside the box around (x, y).
int SumOverlaps(HitGroup group, double x, double y, double halfWidth, double halfHeight);
// True when no present entry lies strictly inside the box around (x, y).
bool IsClear(HitGroup group, double x, double y, double halfWidth, double halfHeight);
// An entry's stored position, for the aiming of the enemy bullets (entry 0 of PlayerShip).
int EntryX(HitGroup group, int index);
int EntryY(HitGroup group, int index);

namespace hit_detail {

// One group: the entries by slot, and the slots of the present ones in a compact list, so that a
// query costs what is present, not the pool's size. Queries sort the present entries into a grid
// when they have changed since the last query (hit_registry.cpp).
struct GroupTable {
    std::array<int, HitEntries> x{};
    std::array<int, HitEntries> y{};
    std::array<int, HitEntries> value{};
    std::array<std::uint8_t, HitEntries> present{};
    std::array<std::int16_t, HitEntries> listPosition{}; // place in `live`, -1 when absent
    std::array<std::int16_t, HitEntries> live{};         // slots of the present entries
    int liveCount = 0;
    bool changed = true; // a present entry was set since the grid was built
};

extern std::array<GroupTable, HitGroups> groups;

} // namespace hit_detail

// Called for every slot of every pool every Frame: kept inline, and cheap for an absent slot.
inline void SetEntry(HitGroup group, int index, int x, int y, bool present, int value) {
    hit_detail::GroupTable& t = hit_detail::groups[std::size_t(group)];
    const auto i = std::size_t(index);
    t.x[i] = x;
    t.y[i] = y;
    t.value[i] = value;
    const bool was = t.present[i] != 0;
    t.present[i] = present ? 1 : 0;
    if (present && !was) {
        t.listPosition[i] = std::int16_t(t.liveCount);
        t.live[std::size_t(t.liveCount++)] = std::int16_t(index);
    } else if (!present && was) {
        // The last present slot takes the leaving one's place in the list.
        const std::int16_t moved = t.live[std::size_t(--t.liveCount)];
        t.live[std::size_t(t.listPosition[i])] = moved;
        t.listPosition[std::size_t(moved)] = t.listPosition[i];
        t.listPosition[i] = -1;
    }
    t.changed = t.changed || present || was;
}
