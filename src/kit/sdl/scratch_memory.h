// src/kit/sdl/scratch_memory.h: how the window's program keeps the C library's scratch memory. The
// plain SDL program of the benchmarks includes it too, so the two are compared on equal terms.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kit::sdl {

// A software renderer (Mesa's llvmpipe) takes megabytes of scratch memory for every picture and
// frees them when it is shown. The C library would hand that memory back to the system each time
// and fault it in again for the next picture, a millisecond or more a Frame: keep it.
inline void KeepScratchMemory() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

} // namespace kit::sdl
