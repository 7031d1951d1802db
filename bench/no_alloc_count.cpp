// no_alloc_count.cpp -- Allocations() for a program whose allocations are counted from outside
// (frame_allocs.cpp, preloaded): the C library's allocator is left as it is, and nothing is
// counted inside.
#include "alloc_count.h"

std::uint64_t Allocations() {
    return 0;
}
