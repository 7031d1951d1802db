// hit_registry.cpp -- the collision queries. A group's present entries are sorted into a coarse
// grid (counting sort, rebuilt only when the group changed since its last query), so a query tests
// the entries of the few cells its box touches. The answers are those of testing every present
// entry: each candidate gets the same exact test, and the sums are of whole numbers.
#include "hit/hit_registry.h"

#include "shared/fresh.h"

#include <algorithm>

namespace hit_detail {
std::array<GroupTable, HitGroups> groups;
} // namespace hit_detail

namespace {

using hit_detail::GroupTable;

constexpr std::array<int, HitGroups> GroupSizes = {1, 120, 100, 200, 200};

// The grid covers x and y from -128 to 896 in cells of 32; entries beyond it fall into the edge
// cells, which are tested like the others.
constexpr double GridOrigin = -128;
constexpr double CellSize = 32;
constexpr int GridSide = 32;
constexpr int Cells = GridSide * GridSide;
// Groups this small are tested entry by entry.
constexpr int SmallGroup = 8;

struct Grid {
    std::array<std::uint16_t, Cells + 1> cellStart{}; // entries of cell c: cellStart[c] ..
    std::array<double, HitEntries> x{};               // the present entries, sorted by cell
    std::array<double, HitEntries> y{};
    std::array<int, HitEntries> value{};
    int count = 0;
};

std::array<Grid, HitGroups> grids;

// Monotone in v, so every point strictly between two bounds has a cell between theirs.
int CellOf(double v) {
    if (!(v >= GridOrigin)) {
        return 0; // below the grid, or not a number (which is inside no box)
    }
    const double cell = (v - GridOrigin) / CellSize;
    return cell >= GridSide ? GridSide - 1 : int(cell);
}

int Index(HitGroup group) {
    return static_cast<int>(group);
}

// The present entries of a group within its size, in list order.
template <typename Visit> void ForEachPresent(int g, Visit visit) {
    const GroupTable& t = hit_detail::groups[std::size_t(g)];
    for (int k = 0; k < t.liveCount; ++k) {
        const int i = t.live[std::size_t(k)];
        if (i < GroupSizes[std::size_t(g)]) {
            visit(i);
        }
    }
}

void BuildGrid(int g) {
    GroupTable& t = hit_detail::groups[std::size_t(g)];
    Grid& grid = grids[std::size_t(g)];
    std::array<std::uint16_t, HitEntries> cellOf{};
    grid.cellStart.fill(0);
    int n = 0;
    ForEachPresent(g, [&](int i) {
        const auto c =
            std::uint16_t(CellOf(t.x[std::size_t(i)]) + GridSide * CellOf(t.y[std::size_t(i)]));
        cellOf[std::size_t(n++)] = c;
        ++grid.cellStart[std::size_t(c) + 1];
    });
    for (int c = 0; c < Cells; ++c) {
        grid.cellStart[std::size_t(c) + 1] =
            std::uint16_t(grid.cellStart[std::size_t(c) + 1] + grid.cellStart[std::size_t(c)]);
    }
    std::array<std::uint16_t, Cells> next{};
    std::copy(grid.cellStart.begin(), grid.cellStart.end() - 1, next.begin());
    n = 0;
    ForEachPresent(g, [&](int i) {
        const std::size_t at = next[cellOf[std::size_t(n++)]]++;
        grid.x[at] = t.x[std::size_t(i)];
        grid.y[at] = t.y[std::size_t(i)];
        grid.value[at] = t.value[std::size_t(i)];
    });
    grid.count = n;
    t.changed = false;
}

// Entries exactly on an edge are outside; the entry is compared as a double.
struct Box {
    double x, y, halfWidth, halfHeight;
    bool Holds(double ex, double ey) const {
        return x + halfWidth > ex && ex > x - halfWidth && y + halfHeight > ey &&
               ey > y - halfHeight;
    }
};

// Calls hit(value) for each present entry inside the box until it returns false.
template <typename Hit> void Overlaps(int g, const Box& box, Hit hit) {
    const GroupTable& t = hit_detail::groups[std::size_t(g)];
    if (t.liveCount <= SmallGroup) {
        for (int k = 0; k < t.liveCount; ++k) {
            const auto i = std::size_t(t.live[std::size_t(k)]);
            if (int(i) < GroupSizes[std::size_t(g)] && box.Holds(t.x[i], t.y[i]) &&
                !hit(t.value[i])) {
                return;
            }
        }
        return;
    }
    if (t.changed) {
        BuildGrid(g);
    }
    const Grid& grid = grids[std::size_t(g)];
    const int left = CellOf(box.x - box.halfWidth);
    const int right = CellOf(box.x + box.halfWidth);
    const int top = CellOf(box.y - box.halfHeight);
    const int bottom = CellOf(box.y + box.halfHeight);
    for (int row = top; row <= bottom; ++row) {
        // The cells of one row are next to each other in the sorted entries.
        const int first = grid.cellStart[std::size_t(row * GridSide + left)];
        const int end = grid.cellStart[std::size_t(row * GridSide + right + 1)];
        for (int k = first; k < end; ++k) {
            if (box.Holds(grid.x[std::size_t(k)], grid.y[std::size_t(k)]) &&
                !hit(grid.value[std::size_t(k)])) {
                return;
            }
        }
    }
}

} // namespace

void ForgetHitRegistry() {
    MakeFresh(hit_detail::groups);
    MakeFresh(grids);
}

void ClearHitRegistry() {
    for (GroupTable& t : hit_detail::groups) {
        t = GroupTable{};
        t.listPosition.fill(-1);
    }
}

int SumOverlaps(HitGroup group, double x, double y, double halfWidth, double halfHeight) {
    int sum = 0;
    Overlaps(Index(group), {x, y, halfWidth, halfHeight}, [&](int value) {
        sum += value;
        return true;
    });
    return sum;
}

bool IsClear(HitGroup group, double x, double y, double halfWidth, double halfHeight) {
    bool clear = true;
    Overlaps(Index(group), {x, y, halfWidth, halfHeight}, [&](int) {
        clear = false;
        return false;
    });
    return clear;
}

int EntryX(HitGroup group, int index) {
    return hit_detail::groups[std::size_t(Index(group))].x[std::size_t(index)];
}

int EntryY(HitGroup group, int index) {
    return hit_detail::groups[std::size_t(Index(group))].y[std::size_t(index)];
}
