// frame_allocs.cpp -- preloaded (LD_PRELOAD) into a program to count its heap allocations per
// picture from outside, the program unchanged: every call of malloc, calloc, realloc and
// aligned allocations is counted, and each SDL_RenderPresent closes one picture's count. At exit
// the counts, one line per picture in order, go to the file FRAME_ALLOCS_OUT.
#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

constexpr std::size_t MaxPictures = 1 << 20;

std::atomic<std::uint64_t> calls{0};
std::uint64_t atLastPresent = 0;
// Made before main runs, by the C library's own allocator, never counted.
std::uint32_t* counts = nullptr;
std::size_t pictures = 0;

void Write() {
    const char* out = std::getenv("FRAME_ALLOCS_OUT");
    if (out == nullptr || counts == nullptr) {
        return;
    }
    const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return;
    }
    char line[16];
    for (std::size_t i = 0; i < pictures; ++i) {
        const int n = std::snprintf(line, sizeof line, "%u\n", counts[i]);
        if (write(fd, line, std::size_t(n)) != n) {
            break;
        }
    }
    close(fd);
}

struct Setup {
    Setup() {
        counts = static_cast<std::uint32_t*>(__libc_calloc(MaxPictures, sizeof(std::uint32_t)));
        std::atexit(Write);
    }
} setup;

} // namespace

extern "C" {

void* malloc(std::size_t size) {
    calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
    calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    calls.fetch_add(1, std::memory_order_relaxed);
    *result = __libc_memalign(alignment, size);
    return *result != nullptr ? 0 : 12; // ENOMEM
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    const std::uint64_t now = calls.load(std::memory_order_relaxed);
    if (counts != nullptr && pictures < MaxPictures) {
        counts[pictures++] = std::uint32_t(now - atLastPresent);
    }
    atLastPresent = calls.load(std::memory_order_relaxed);
}
}
