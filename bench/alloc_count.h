// bench/alloc_count.h: every heap allocation of the process is counted, C and C++ alike: the
// benchmark programs replace malloc and friends with counting wrappers around the C library's own.
#pragma once

#include <cstdint>

std::uint64_t Allocations(); // calls to malloc, calloc and realloc since the start
