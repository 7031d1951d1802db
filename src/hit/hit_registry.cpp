// hit_registry.cpp -- the collision table, stored as parallel arrays per group.
#include "hit/hit_registry.h"

#include <array>
#include <cstdint>

namespace {

struct HitRegistry {
    std::array<int, HitGroups> count{};
    std::array<std::array<std::uint8_t, HitEntries>, HitGroups> flag{};
    std::array<std::array<int, HitEntries>, HitGroups> value{};
    std::array<std::array<int, HitEntries>, HitGroups> x{};
    std::array<std::array<int, HitEntries>, HitGroups> y{};
};

HitRegistry registry;

constexpr std::array<int, HitGroups> GroupSizes = {1, 120, 100, 200, 200};

int Index(HitGroup group) {
    return static_cast<int>(group);
}

// Entries exactly on an edge are outside; the entry is compared as a double.
bool Inside(int g, int i, double x, double y, double halfWidth, double halfHeight) {
    const double ex = registry.x[g][i];
    const double ey = registry.y[g][i];
    return x + halfWidth > ex && ex > x - halfWidth && y + halfHeight > ey && ey > y - halfHeight;
}

} // namespace

void ClearHitRegistry() {
    registry = HitRegistry{};
    registry.count = GroupSizes;
}

void SetEntry(HitGroup group, int index, int x, int y, bool present, int value) {
    const int g = Index(group);
    registry.x[g][index] = x;
    registry.y[g][index] = y;
    registry.flag[g][index] = present ? 1 : 0;
    registry.value[g][index] = value;
}

int SumOverlaps(HitGroup group, double x, double y, double halfWidth, double halfHeight) {
    const int g = Index(group);
    int sum = 0;
    for (int i = 0; i < registry.count[g]; ++i) {
        if (registry.flag[g][i] == 1 && Inside(g, i, x, y, halfWidth, halfHeight)) {
            sum += registry.value[g][i];
        }
    }
    return sum;
}

bool IsClear(HitGroup group, double x, double y, double halfWidth, double halfHeight) {
    const int g = Index(group);
    for (int i = 0; i < registry.count[g]; ++i) {
        if (registry.flag[g][i] == 1 && Inside(g, i, x, y, halfWidth, halfHeight)) {
            return false;
        }
    }
    return true;
}

int EntryX(HitGroup group, int index) {
    return registry.x[Index(group)][index];
}

int EntryY(HitGroup group, int index) {
    return registry.y[Index(group)][index];
}
